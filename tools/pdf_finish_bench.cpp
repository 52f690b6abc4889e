// Times the PDF finishing step on an engine print: pdf_finish_bench PRINT.pdf [runs].
// Prints the median and the fastest time, and the finished size. Used by
// scripts/bench-pdf-export.mjs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pdf_finish.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: pdf_finish_bench PRINT.pdf [runs]\n");
    return 2;
  }
  const std::filesystem::path print = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
  // What the page sends with an export of a sample: title, author, language, three links.
  vitaloom::PdfFinishing finishing;
  finishing.title = "Mo Di (Mozi) — Résumé";
  finishing.author = "Mo Di (Mozi)";
  finishing.language = "en";
  finishing.creator = "Vitaloom bench";
  finishing.links = {{0, 40, 300, 160, 18, "mailto:mozi@mohist.example"},
                     {0, 40, 330, 160, 18, "https://mohist.example/canon"},
                     {0, 40, 360, 160, 18, "tel:+302105550199"}};
  std::vector<double> times;
  std::size_t size = 0;
  for (int run = 0; run < runs; ++run) {
    const auto started = std::chrono::steady_clock::now();
    const auto finished = vitaloom::finish_pdf(print, finishing);
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    if (!finished) {
      std::fprintf(stderr, "%s: %s\n", print.c_str(), finished.error().c_str());
      return 1;
    }
    size = finished->size();
    times.push_back(took.count());
  }
  std::ranges::sort(times);
  std::printf("%.1f %.1f %zu\n", times[times.size() / 2], times.front(), size);
  return 0;
}
