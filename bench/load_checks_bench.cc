// Benchmark: the checks a store file's text goes through at load, each against a reference
// measured in the same run on the same text.
//   UTF-8:        is_valid_utf8 against simdjson's validator, on a generated state of about 10 MB
//                 and on accent-heavy text of the same size (target <= 1.2x).
//   findings:     the load pass (grammar plus repeated keys, numbers, top-level key names) less
//                 the grammar alone, against a simdjson parse of the same text, for stored files
//                 of 1,000, 10,000 and 50,000 items (target <= 1x); the whole pass is shown too.
// Every figure is the median of many runs. The findings are also timed on the thread's own CPU
// clock, which a busy machine's other work does not stretch.
//   bench_load_checks [RUNS]
#include <simdjson.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/generated_state.h"
#include "framework/json_grammar.h"
#include "framework/json_text.h"

namespace {

using Clock = std::chrono::steady_clock;

int runs = 31;
volatile bool sink = false;

double thread_cpu_ms() {
  struct timespec now {};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> s) {
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
}

// The medians of `works`, run in turn so that a busy moment of the machine falls on all alike:
// wall-clock time, and in `cpu` (when given) the thread's CPU time.
std::vector<double> medians_ms(const std::vector<std::function<bool()>>& works,
                               std::vector<double>* cpu = nullptr) {
  std::vector<std::vector<double>> samples(works.size()), cpu_samples(works.size());
  for (int r = 0; r < runs; ++r) {
    for (std::size_t w = 0; w < works.size(); ++w) {
      const double cpu_start = thread_cpu_ms();
      const Clock::time_point start = Clock::now();
      sink = works[w]();
      samples[w].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      cpu_samples[w].push_back(thread_cpu_ms() - cpu_start);
    }
  }
  std::vector<double> out;
  for (std::size_t w = 0; w < works.size(); ++w) {
    out.push_back(median(samples[w]));
    if (cpu) cpu->push_back(median(cpu_samples[w]));
  }
  return out;
}

std::string accent_heavy(std::size_t size) {
  const std::string words = "ñandú camión acción éxito pingüino año señal café açaí über 𝄞 ";
  std::string text;
  while (text.size() < size) text += words;
  return text;
}

// A store file as the store writes one: the state laid out under its key.
std::string stored_file(int items) {
  std::string text = "{\n  \"state\": ";
  vindle::append_pretty_json(vindle::bench::generated_state(items), 1, text);
  text += "\n}\n";
  return text;
}

void utf8(const char* what, const std::string& text) {
  const std::vector<double> m =
      medians_ms({[&] { return vindle::is_valid_utf8(text); },
                  [&] { return simdjson::validate_utf8(text.data(), text.size()); }});
  const double ours = m[0], simd = m[1];
  std::printf("UTF-8, %-22s %6.1f MB: is_valid_utf8 %7.3f ms | simdjson validator %7.3f ms = %5.2fx "
              "(target <= 1.2x)\n",
              what, static_cast<double>(text.size()) / 1e6, ours, simd, ours / simd);
}

void findings(int items) {
  const std::string text = stored_file(items);
  const simdjson::padded_string padded(text);
  simdjson::dom::parser parser;
  std::vector<double> cpu;
  const std::vector<double> m = medians_ms({
      [&] {
        simdjson::dom::element root;
        return parser.parse(padded).get(root) == simdjson::SUCCESS;
      },
      [&] { return vindle::check_json_grammar(text).ok(); },
      [&] {
        vindle::JsonFindings found;
        return vindle::check_json_grammar(text, found).ok() && !found.any();
      }},
      &cpu);
  const double parse = m[0], grammar = m[1], pass = m[2];
  std::printf("findings, %6d items, %6.1f MB: simdjson parse %6.2f ms | grammar alone %6.2f ms | "
              "with findings %6.2f ms: the findings add %6.2f ms = %5.2fx the parse (target <= 1x); "
              "whole pass %5.2fx\n",
              items, static_cast<double>(text.size()) / 1e6, parse, grammar, pass, pass - grammar,
              (pass - grammar) / parse, pass / parse);
  std::printf("%40s on the CPU clock: parse %6.2f ms | grammar alone %6.2f ms | with findings "
              "%6.2f ms: the findings add %6.2f ms = %5.2fx the parse\n",
              "", cpu[0], cpu[1], cpu[2], cpu[2] - cpu[1], (cpu[2] - cpu[1]) / cpu[0]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) runs = std::max(1, std::atoi(argv[1]));
  std::printf("load checks: median of %d runs, each ratio against its reference in the same run\n", runs);
  std::string state = vindle::bench::generated_state(20000);
  utf8("generated state", state);
  utf8("accent-heavy text", accent_heavy(state.size()));
  for (const int items : {1000, 10000, 50000}) findings(items);
  return 0;
}
