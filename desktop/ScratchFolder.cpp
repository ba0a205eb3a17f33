#include "desktop/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace desktop {

ScratchFolder::ScratchFolder(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp makes the folder with a name nobody else has, readable by this user only.
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) _path = name.data();
}

ScratchFolder::~ScratchFolder() {
    if (_path.empty()) return;
    std::error_code ec;
    fs::remove_all(_path, ec);
}

} // namespace desktop
