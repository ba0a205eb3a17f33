// Without libFuzzer: replays a fuzz target's corpus and a fixed, seeded set of mutations of it, so
// that the test suite catches crashes in the parsers on every run.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    std::vector<std::vector<uint8_t>> corpus;
    if (argc > 1 && std::filesystem::is_directory(argv[1])) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            corpus.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    }
    // With no folder given, or one without regular files, a single empty input stands in; it also
    // keeps `gen() % corpus.size()` below from dividing by zero.
    if (corpus.empty()) corpus.push_back({});
    size_t runs = 0;
    for (const auto& input : corpus) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    // The fixed seed repeats the same draws on each run; the inputs they yield also depend on the
    // corpus and the order its folder was listed in.
    std::mt19937 gen(12345);
    for (int i = 0; i < 3000; ++i) {
        // A copy, so edits add up within one input but never change the corpus.
        std::vector<uint8_t> input = corpus[gen() % corpus.size()];
        int edits = 1 + int(gen() % 8);
        for (int e = 0; e < edits; ++e) {
            switch (gen() % 4) {
            case 0:
                if (!input.empty()) input[gen() % input.size()] ^= uint8_t(1u << (gen() % 8));
                break;
            case 1:
                // Always cuts at least one byte: a length of 5 becomes 0 to 4.
                if (!input.empty()) input.resize(gen() % input.size());
                break;
            // Inserts before an existing byte, or at the start of an empty input, where the modulo
            // would divide by zero.
            case 2: input.insert(input.begin() + long(input.empty() ? 0 : gen() % input.size()), uint8_t(gen())); break;
            case 3:
                // 17 counts the characters of the literal without its closing NUL.
                if (!input.empty()) input[gen() % input.size()] = uint8_t("<>\"'/=&;:,{}[]0x\n"[gen() % 17]);
                break;
            }
        }
        LLVMFuzzerTestOneInput(input.data(), input.size());
        ++runs;
    }
    std::printf("fuzz smoke: %zu inputs ran without a crash\n", runs);
    return 0;
}
