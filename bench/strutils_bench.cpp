// The text comparison behind every lookup by name, code or extension, and the
// colour-name lookups of the script writer.
#include "ksstrutils.h"

#include <benchmark/benchmark.h>

namespace {
// Both names are plain ASCII and 15 characters long and differ only in letter case, so a match is
// only known after the comparison has covered every character.
void IsSameTextAsciiEqual(benchmark::State& state)
{
    const QString a = QStringLiteral("BackgroundColor"), b = QStringLiteral("backgroundcolor");
    for (auto _ : state) benchmark::DoNotOptimize(IsSameText(a, b));
}
BENCHMARK(IsSameTextAsciiEqual);

// The lengths are 4 and 7 and the shorter name is a prefix of the longer, so this measures two
// names that can never be the same text.
void IsSameTextAsciiOtherLength(benchmark::State& state)
{
    const QString a = QStringLiteral("Grid"), b = QStringLiteral("GridPro");
    for (auto _ : state) benchmark::DoNotOptimize(IsSameText(a, b));
}
BENCHMARK(IsSameTextAsciiOtherLength);

// These are names outside ASCII, where case cannot be matched with a plain ASCII fold. The lengths
// differ (5 against 6), because ß becomes SS in upper case.
void IsSameTextNonAscii(benchmark::State& state)
{
    const QString a = QStringLiteral("Größe"), b = QStringLiteral("GRÖSSE");
    for (auto _ : state) benchmark::DoNotOptimize(IsSameText(a, b));
}
BENCHMARK(IsSameTextNonAscii);

// A hex colour written with '#' rather than a name, so IsColorName has to look it up and find
// nothing.
void ColorNameLookupMiss(benchmark::State& state)
{
    const QString text = QStringLiteral("#FF8000");
    for (auto _ : state) benchmark::DoNotOptimize(IsColorName(text));
}
BENCHMARK(ColorNameLookupMiss);

// yellowgreen comes last among the standard CSS colour names in alphabetical order.
void ColorNameLookupLast(benchmark::State& state)
{
    const QString text = QStringLiteral("yellowgreen");
    for (auto _ : state) benchmark::DoNotOptimize(ColorNameToColor(text));
}
BENCHMARK(ColorNameLookupLast);
} // namespace
