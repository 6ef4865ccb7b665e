#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform::display {

// A filter maps straight ARGB pixels one by one.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual std::uint32_t apply(std::uint32_t argb) const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
};

// A 4 x 5 matrix over (R, G, B, A, 1) in row order R', G', B', A';
// the fifth column is an offset in 0..255 units.
class ColorMatrixFilter : public BitmapFilter {
public:
    using Matrix = std::array<double, 20>;
    static constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    ColorMatrixFilter() : matrix(kIdentity) {}
    explicit ColorMatrixFilter(const Matrix& m) : matrix(m) {}

    std::uint32_t apply(std::uint32_t argb) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<ColorMatrixFilter>(matrix); }

    Matrix matrix;
};

}  // namespace platform::display
