// data/ is what the tools in tools/ make: a fresh build into a temporary folder must match the
// committed files (images by their pixels), so nobody edits generated files by hand or forgets
// to rebuild after changing a source. The content tools' own tests run here too: the level
// compiler's, and the measures of every shipped sound (tools/tests).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string run(const std::string& command, int& status) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) {
        status = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
    status = pclose(pipe.release());
    return out;
}

TEST(ContentUpToDate, TheToolsRebuildExactlyTheCommittedData) {
    int status = 0;
    run("command -v python3", status);
    if (status != 0) GTEST_SKIP() << "python3 is not installed (scripts/install-deps.sh installs it)";
    run("command -v lame", status);
    if (status != 0) GTEST_SKIP() << "lame is not installed (scripts/install-deps.sh installs it)";
    const std::string tool = std::string(TARBO_DATA_DIR) + "/../tools/make_content.py";
    const std::string out = run("python3 -B '" + tool + "' --check --out '" + TARBO_DATA_DIR + "'", status);
    EXPECT_EQ(status, 0) << out;
}

TEST(ContentTools, TheToolsPassTheirTests) {
    int status = 0;
    run("command -v python3", status);
    if (status != 0) GTEST_SKIP() << "python3 is not installed (scripts/install-deps.sh installs it)";
    const std::string tests = std::string(TARBO_DATA_DIR) + "/../tools/tests";
    const std::string out = run("python3 -B -m unittest discover -s '" + tests + "'", status);
    EXPECT_EQ(status, 0) << out;
}

} // namespace
