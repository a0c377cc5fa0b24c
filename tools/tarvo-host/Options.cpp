/*
 * Walks the argument list once and fills an Options, stopping at the first argument it can't
 * accept. Each option that takes a value pulls the next argument through the value lambda, which
 * moves the loop index on. Arguments that match no option and don't begin with two dashes are
 * collected as positional. Options set before a failure stay set, so the result is meaningful only
 * when true is returned.
 */
#include "tools/tarvo-host/Options.h"

#include <cmath>
#include <cstdlib>

#include "tools/tarvo-host/NumberArg.h"

namespace tarvohost {

namespace {

bool toInteger(const std::string& text, long lo, long hi, int& out) {
    double v;
    // Going through a double means 1e3 is accepted as 1000, while 5.5 fails the floor test. The
    // range check comes before the cast, which keeps the conversion to int in range.
    if (!parseNumberArg(text, v) || v != std::floor(v) || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, even if it begins with two
            // dashes.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--program") {
            o.program = true;
        } else if (a == "--rate") {
            double r;
            if (!value(v) || !parseNumberArg(v, r) || r < 1000.0 || r > 768000.0) {
                // A message already set by value, such as a missing argument, is kept; so error
                // has to be empty on entry for this text to appear.
                if (error.empty()) error = "--rate wants a sample rate in Hz (1000..768000)";
                return false;
            }
            o.rate = r;
        } else if (a == "--block") {
            if (!value(v) || !toInteger(v, 1, 65536, o.block)) {
                if (error.empty()) error = "--block wants a frame count (1..65536)";
                return false;
            }
        } else if (a == "--seconds") {
            double s;
            // Zero and negative lengths are refused, which leaves a negative Options::seconds to
            // mean that no length was given.
            if (!value(v) || !parseNumberArg(v, s) || s <= 0.0 || s > 3600.0) {
                if (error.empty()) error = "--seconds wants a length in seconds (up to 3600)";
                return false;
            }
            o.seconds = s;
        } else if (a == "--voices") {
            if (!value(v) || !toInteger(v, 1, 128, o.voices)) {
                if (error.empty()) error = "--voices wants a count (1..128)";
                return false;
            }
        } else if (a == "--notes") {
            if (!value(o.notes)) return false;
        } else if (a == "--midi") {
            if (!value(o.midiFile)) return false;
        } else if (a == "--chunk") {
            if (!value(o.chunkFile)) return false;
        } else if (a == "--param") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            int index = 0;
            double x = 0;
            // 3=0.5 splits into index 3 and value 0.5. The value must be finite but is not limited
            // to 0..1 here.
            if (eq == std::string::npos || !toInteger(v.substr(0, eq), 0, 1 << 20, index) ||
                !parseNumberArg(v.substr(eq + 1), x)) {
                error = "--param wants index=value, e.g. --param 3=0.5";
                return false;
            }
            // Repeated --param options add up in the order given, whereas a repeated --rate or
            // --block replaces the earlier value.
            o.params.emplace_back(index, static_cast<float>(x));
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            error = "unknown option " + a;
            return false;
        } else {
            o.positional.push_back(a);
        }
    }
    return true;
}

}  // namespace tarvohost
