// Command-line parsing: every option is checked, an unknown one or a bad value is an error.
#include "app/vorn/Options.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace VornApp {

namespace {

bool ParseLong(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::istringstream in(s);
    in >> out;
    return in && in.eof() && std::isfinite(out);
}

bool ParseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!ParseLong(s.substr(0, x), a) || !ParseLong(s.substr(x + 1), b)) return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

} // namespace

std::string Usage() {
    return "usage: vorn [options]\n"
           "  --headless            no window: offscreen GL where it works, else the null renderer\n"
           "  --renderer gl|null    choose the renderer\n"
           "  --size WxH            window or offscreen size in pixels (default 540x960, portrait)\n"
           "  --frames N            quit after N frames\n"
           "  --fixed-dt SECONDS    step a fixed frame time (deterministic runs)\n"
           "  --data-dir DIR        where the save, preferences, logs and analytics files go\n"
           "  --assets DIR          the assets folder\n"
           "  --screenshot FILE     write a PNG of the last frame\n"
           "  --screenshot-dir DIR  write a PNG every few seconds (the headless demo)\n"
           "  --report FILE         write a JSON report at exit\n"
           "  --scene NAME          first screen to load (default GameManager, the boot screen)\n"
           "  --autoplay            let a bot play\n"
           "  --dev                 developer tools: frame rate, tuning panel, level buttons\n"
           "  --previews DIR        capture every level into DIR/Preview/ and DIR/levels.png, then quit\n"
           "  --seed N              the run's random seed (default: 1 with --fixed-dt, else the clock)\n"
           "  --script FILE         play the JSON steps in FILE; exit code 3 when a step fails\n"
           "  --snapshots FILE      where the script's snapshots go (one JSON object a line)\n"
           "  --help                this text\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    auto fail = [&](const std::string& msg) {
        r.error = msg;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--previews") {
            if (!value(v) || v.empty()) return fail("--previews takes a folder");
            o.previewsDir = v;
        } else if (a == "--renderer") {
            if (!value(v) || (v != "gl" && v != "null")) return fail("--renderer takes gl or null");
            o.renderer = v;
        } else if (a == "--size") {
            if (!value(v) || !ParseSize(v, o.width, o.height))
                return fail("--size takes WIDTHxHEIGHT, e.g. 540x960 (16 to 8192)");
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !ParseLong(v, n) || n < 1)
                return fail("--frames takes a whole number of at least 1");
            o.frames = n;
        } else if (a == "--fixed-dt") {
            double d = 0;
            if (!value(v) || !ParseDouble(v, d) || d <= 0 || d > 1)
                return fail("--fixed-dt takes seconds, more than 0 and at most 1");
            o.fixedDt = d;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir takes a folder");
            o.dataDir = v;
        } else if (a == "--assets") {
            if (!value(v) || v.empty()) return fail("--assets takes a folder");
            o.assetsDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot takes a file name");
            o.screenshot = v;
        } else if (a == "--screenshot-dir") {
            if (!value(v) || v.empty()) return fail("--screenshot-dir takes a folder");
            o.screenshotDir = v;
        } else if (a == "--report") {
            if (!value(v) || v.empty()) return fail("--report takes a file name");
            o.report = v;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v) || !ParseLong(v, n) || n < 0)
                return fail("--seed takes a whole number of at least 0");
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return fail("--script takes a file name");
            o.script = v;
        } else if (a == "--snapshots") {
            if (!value(v) || v.empty()) return fail("--snapshots takes a file name");
            o.snapshots = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene takes a scene name");
            o.scene = v;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    return r;
}

} // namespace VornApp
