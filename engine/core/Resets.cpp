#include "core/Resets.h"

#include <algorithm>

namespace engine {

namespace {
struct Entry {
    ResetStage stage;
    std::string name;
    std::function<void()> reset;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

// Stable by stage: within a stage, the order of adding.
std::vector<Entry> inRunOrder() {
    std::vector<Entry> sorted = entries();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
    return sorted;
}
} // namespace

void Resets::add(ResetStage stage, const std::string& name, std::function<void()> reset) {
    for (Entry& e : entries())
        if (e.name == name) {
            e.reset = std::move(reset);
            return;
        }
    entries().push_back({stage, name, std::move(reset)});
}

void Resets::resetAll() {
    // A reset may make another owner again (a destructor reaching a singleton), which adds or
    // refreshes entries: run stage by stage from the live list, each name once.
    std::vector<std::string> done;
    for (int stage = int(ResetStage::Scenes); stage <= int(ResetStage::Platform); ++stage) {
        for (size_t i = 0; i < entries().size(); ++i) {
            if (int(entries()[i].stage) != stage) continue;
            if (std::find(done.begin(), done.end(), entries()[i].name) != done.end()) continue;
            done.push_back(entries()[i].name);
            std::function<void()> reset = entries()[i].reset; // the reset may change the list
            if (reset) reset();
        }
    }
}

std::vector<std::string> Resets::names() {
    std::vector<std::string> out;
    for (const Entry& e : inRunOrder()) out.push_back(e.name);
    return out;
}

} // namespace engine
