// Writes the seed corpus: one small file per root kind, made with the writer.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "SampleFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        // A folder that already exists is fine here, so a second run refreshes the seeds in place;
        // a failure throws and is reported below.
        std::filesystem::create_directories(argv[1]);
        for (const auto& [name, bytes] : samples::allSamples()) {
            auto path = std::filesystem::path(argv[1]) / name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            // The stream throws nothing by default: a failed open, write or flush shows up in this
            // one test, before the destructor would swallow it.
            if (!out.flush()) {
                std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.string().c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
