/*
 * Mixes playing sounds into stereo float buffers and reports their ends on another thread's terms.
 * A started channel goes into the playing list, or into the held list while starts are held;
 * rendering advances it and queues it as completed, and dispatching later runs its callbacks. One
 * mutex in the shared core guards the lists and the channels' changing state. User callbacks run
 * with that mutex released, so they may call back into the mixer or a channel.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {

double sanitizeVolume(double v) { return std::isfinite(v) && v > 0.0 ? v : 0.0; }

double sanitizePan(double p) {
    if (!std::isfinite(p)) return 0.0;
    return std::clamp(p, -1.0, 1.0);
}

}  // namespace

SoundChannel::SoundChannel(std::shared_ptr<detail::MixerCore> core, std::shared_ptr<const Sound> sound,
                           double startFrame, int loops)
    : core_(std::move(core)),
      sound_(std::move(sound)),
      startFrame_(startFrame),
      pos_(startFrame),
      loopsLeft_(std::max(0, loops)) {}

// Only marks the channel; it stays in the playing list, and in playingCount, until the next render
// removes it or the mixer stops everything.
void SoundChannel::stop() {
    std::lock_guard lock(core_->mutex);
    active_ = false;
    completionPending_ = false;  // a stopped sound reports no end, even one already queued
}

double SoundChannel::positionMs() const {
    std::lock_guard lock(core_->mutex);
    // pos_ counts frames at the sound's own rate, not the mixer's: frame 11025 of a 22050 Hz sound
    // is 500 ms. A repeat sets it back to the start position, so it doesn't add up over passes.
    return pos_ * 1000.0 / sound_->sampleRate();
}

void SoundChannel::setVolume(double v) {
    std::lock_guard lock(core_->mutex);
    volume_ = sanitizeVolume(v);
}

double SoundChannel::volume() const {
    std::lock_guard lock(core_->mutex);
    return volume_;
}

void SoundChannel::setPan(double p) {
    std::lock_guard lock(core_->mutex);
    pan_ = sanitizePan(p);
}

double SoundChannel::pan() const {
    std::lock_guard lock(core_->mutex);
    return pan_;
}

bool SoundChannel::isPlaying() const {
    std::lock_guard lock(core_->mutex);
    return active_;
}

void SoundChannel::onComplete(std::function<void()> callback) {
    std::lock_guard lock(core_->mutex);
    onComplete_ = std::move(callback);
}

SoundChannel::ListenerId SoundChannel::addCompleteListener(std::function<void()> listener) {
    std::lock_guard lock(core_->mutex);
    ListenerId id = nextListenerId_++;
    // The function sits behind a shared pointer so that dispatchCompletions can copy the list
    // without copying the callables, and a listener that removes itself stays alive until it
    // returns.
    listeners_.push_back({id, std::make_shared<std::function<void()>>(std::move(listener))});
    return id;
}

bool SoundChannel::removeCompleteListener(ListenerId id) {
    std::lock_guard lock(core_->mutex);
    auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; });
    if (it == listeners_.end()) return false;
    listeners_.erase(it);
    return true;
}

bool SoundChannel::hasCompleteListener() const {
    std::lock_guard lock(core_->mutex);
    return !listeners_.empty() || static_cast<bool>(onComplete_);
}

// A rate of zero or less falls back to the default, since render divides by it.
Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate), core_(std::make_shared<detail::MixerCore>()) {}

// The core's lists own channels and each channel owns the core, a cycle that would keep both
// alive. Emptying the lists breaks it; handles still held elsewhere keep working because they own
// the core.
Mixer::~Mixer() { stopAll(); }

std::shared_ptr<SoundChannel> Mixer::play(std::shared_ptr<const Sound> sound, double startMs, int loops) {
    if (!sound) return nullptr;
    double frames = static_cast<double>(sound->frames());
    // Converts to frames of the sound: 500 ms at 22050 Hz is frame 11025. NaN, infinite and
    // negative starts become 0, and a start past the end is cut to the length, so that channel
    // completes in its first render without making sound.
    double start = std::isfinite(startMs) && startMs > 0.0 ? startMs * sound->sampleRate() / 1000.0 : 0.0;
    start = std::min(start, frames);
    auto channel = std::make_shared<SoundChannel>(core_, sound, start, loops);
    if (sound->streamed()) {
        try {
            // Opening a decoder may read a file, so it is done before the lock is taken; render
            // would otherwise wait for it.
            channel->reader_ = sound->openStream();
        } catch (const AudioError&) {
            return nullptr;
        }
    }
    std::lock_guard lock(core_->mutex);
    (core_->holding ? core_->held : core_->playing).push_back(channel);
    return channel;
}

void Mixer::holdStarts() {
    std::lock_guard lock(core_->mutex);
    core_->holding = true;
}

void Mixer::releaseStarts() {
    std::lock_guard lock(core_->mutex);
    core_->holding = false;
    // All held channels join under one lock, so the next render sees the whole group. Those
    // stopped while waiting are dropped.
    for (auto& ch : core_->held)
        if (ch->active_) core_->playing.push_back(ch);
    core_->held.clear();
}

void Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(core_->mutex);
    auto& playing = core_->playing;
    for (auto& ch : playing) {
        if (!ch->active_) continue;
        const Sound& s = *ch->sound_;
        const std::vector<float>& pcm = s.samples();
        StreamReader* reader = ch->reader_.get();
        const std::size_t total = s.frames();
        const int nc = s.channels();
        // Source frames per output frame: a 22050 Hz sound in a 44100 Hz mix advances 0.5 each
        // time, and the values between frames are interpolated.
        const double step = static_cast<double>(s.sampleRate()) / sampleRate_;
        // Panning only lowers the far side, so the centre keeps both at full level: pan 0.5 gives
        // left 0.5 and right 1, pan -1 gives left 1 and right 0, each times the volume.
        const double gl = ch->volume_ * std::min(1.0, 1.0 - ch->pan_);
        const double gr = ch->volume_ * std::min(1.0, 1.0 + ch->pan_);
        for (std::size_t i = 0; i < frames; ++i) {
            // Tested before reading, so below this block pos_ is less than total and total is at
            // least 1.
            if (ch->pos_ >= static_cast<double>(total)) {
                // One pass ended. An empty pass (start at the very end) cannot
                // loop, or it would spin without making sound.
                if (ch->loopsLeft_ > 0 && ch->startFrame_ < static_cast<double>(total)) {
                    --ch->loopsLeft_;
                    ch->pos_ = ch->startFrame_;
                } else {
                    ch->pos_ = static_cast<double>(total);
                    ch->active_ = false;
                    ch->completionPending_ = true;
                    core_->completed.push_back(ch);
                    break;
                }
            }
            std::size_t i0 = static_cast<std::size_t>(ch->pos_);
            // The last frame has no successor and is blended with itself. Elsewhere position 10.5
            // gives the mean of frames 10 and 11.
            std::size_t i1 = std::min(i0 + 1, total - 1);
            double t = ch->pos_ - static_cast<double>(i0);
            double l, r;
            if (reader) {
                float l0, r0, l1, r1;
                reader->frame(i0, l0, r0);
                reader->frame(i1, l1, r1);
                l = l0 + (l1 - l0) * t;
                r = r0 + (r1 - r0) * t;
            } else if (nc == 1) {
                l = r = pcm[i0] + (pcm[i1] - pcm[i0]) * t;
            } else {
                l = pcm[2 * i0] + (pcm[2 * i1] - pcm[2 * i0]) * t;
                r = pcm[2 * i0 + 1] + (pcm[2 * i1 + 1] - pcm[2 * i0 + 1]) * t;
            }
            out[2 * i] += static_cast<float>(l * gl);
            out[2 * i + 1] += static_cast<float>(r * gr);
            ch->pos_ += step;
        }
        // A sound whose last frame is reached exactly at the end of the
        // buffer ends now rather than one buffer late.
        if (ch->active_ && ch->pos_ >= static_cast<double>(total) && ch->loopsLeft_ == 0) {
            ch->pos_ = static_cast<double>(total);
            ch->active_ = false;
            ch->completionPending_ = true;
            core_->completed.push_back(ch);
        }
    }
    // Removes both finished and stopped channels. Finished ones live on in the completed list
    // until they are dispatched.
    playing.erase(std::remove_if(playing.begin(), playing.end(), [](const auto& c) { return !c->active_; }),
                  playing.end());
    // Clipping waits until every channel is added: 0.8 and 0.7 sum to 1.5 and become 1, while 0.8,
    // 0.7 and -0.9 still give 0.6.
    for (std::size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::vector<float> Mixer::render(std::size_t frames) {
    std::vector<float> out(frames * 2);
    render(out.data(), frames);
    return out;
}

std::size_t Mixer::dispatchCompletions() {
    std::vector<std::shared_ptr<SoundChannel>> done;
    {
        std::lock_guard lock(core_->mutex);
        // Takes the whole queue in one step. Sounds that end while the callbacks run go into the
        // emptied list and wait for the next call.
        done.swap(core_->completed);
    }
    std::size_t ran = 0;
    for (auto& ch : done) {
        std::function<void()> callback;
        std::vector<SoundChannel::Listener> listeners;
        {
            std::lock_guard lock(core_->mutex);
            // Checked anew for each channel, because a callback run earlier in this loop may have
            // stopped it.
            if (!ch->completionPending_) continue;
            ch->completionPending_ = false;
            callback = ch->onComplete_;
            listeners = ch->listeners_;
        }
        // Counts ends delivered, including those of channels with no callback or listener.
        ++ran;
        if (callback) callback();
        for (const auto& l : listeners) {
            bool registered;
            {
                // The copied list may be out of date, since the callback or an earlier listener
                // can remove others. The lock covers only this lookup: the mutex is not recursive,
                // so a listener that calls into the channel would deadlock if it were still held.
                std::lock_guard lock(core_->mutex);
                registered = std::any_of(ch->listeners_.begin(), ch->listeners_.end(),
                                         [&](const SoundChannel::Listener& x) { return x.id == l.id; });
            }
            if (registered && l.fn && *l.fn) (*l.fn)();
        }
    }
    return ran;
}

void Mixer::stopAll() {
    std::lock_guard lock(core_->mutex);
    for (auto& ch : core_->playing) {
        ch->active_ = false;
        ch->completionPending_ = false;
    }
    // Clearing the flag as well as the list also silences channels that a running
    // dispatchCompletions has already taken from the queue.
    for (auto& ch : core_->completed) ch->completionPending_ = false;
    for (auto& ch : core_->held) ch->active_ = false;
    core_->playing.clear();
    core_->held.clear();
    core_->completed.clear();
}

std::size_t Mixer::playingCount() const {
    std::lock_guard lock(core_->mutex);
    return core_->playing.size();
}

}  // namespace platform::audio
