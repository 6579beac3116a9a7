// format_scenes [--check] FILE...: lays out scene files in their one style, in place.
// With --check nothing is written; each file not in that style is named and the exit is 1.
#include "scene_format.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

// 0 when the file is formatted (or now is), 1 when --check finds it is not, 2 on a fault.
int handle(const std::string& path, bool check) {
    std::string text;
    if (!readFile(path, text)) {
        std::cerr << "format_scenes: cannot read " << path << "\n";
        return 2;
    }
    const fw::scene_format::Result r = fw::scene_format::format(text);
    if (!r.error.empty()) {
        std::cerr << "format_scenes: " << path << ": " << r.error << "\n";
        return 2;
    }
    if (r.text == text) return 0;
    if (check) {
        std::cout << path << ": not formatted\n";
        return 1;
    }
    if (!writeFile(path, r.text)) {
        std::cerr << "format_scenes: cannot write " << path << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    int first = 1;
    if (argc > 1 && std::string(argv[1]) == "--check") {
        check = true;
        first = 2;
    }
    if (first >= argc) {
        std::cerr << "usage: format_scenes [--check] FILE...\n";
        return 2;
    }
    int worst = 0;
    for (int i = first; i < argc; ++i) worst = std::max(worst, handle(argv[i], check));
    return worst;
}
