// Parsing a help page on the user-interface thread: 400 kB of plain text
// against 400 kB of script and style blocks and 400 kB of bare '&' (both
// were quadratic in the page once). Goal: each within a few times the plain
// page's time (the benchmark's real time per iteration).
//
// What it measures, with its goal and the figures measured so far:
// parsing a 400 kB help page (`parse_html`, on the user-interface thread): plain text, script and
// style blocks, bare '&' (`/0`, `/1`, `/2`); the last two were quadratic in the page (139 s for 400
// kB of script tags), goal: each within a few times the plain page's time (first measured in the
// sanitizer build: 259 / 139 / 407 ms)
#include <benchmark/benchmark.h>

#include <string>

#include "gui/framework/html_view.h"

namespace {

std::string page(int kind) {
    std::string p;
    while (p.size() < 400000) {
        if (kind == 0) p += "<p>Some help text about the keys of the instrument.</p>\n";
        else if (kind == 1) p += "<script>s</script><style>t</style>w ";
        else p += "& && &&& ";
    }
    return p;
}

void BM_HelpPage(benchmark::State& state) {
    const std::string text = page(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const HtmlPage parsed = parse_html(text);
        benchmark::DoNotOptimize(parsed.pieces.data());
    }
    state.counters["kB"] = static_cast<double>(text.size()) / 1000.0;
}
// 0: plain text, 1: script and style blocks, 2: bare ampersands.
BENCHMARK(BM_HelpPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
