/*
 * Times turning a large document model back into text in two ways: serializing the whole model on
 * every pass, and storing it through a writer that is kept between passes while one note changes.
 * Both read the model before timing starts and stop with an error if that fails.
 */
#include "tavrin/edit_song/text_writer.hpp"

#include <benchmark/benchmark.h>

#include "large_document.hpp"

#include <string>

namespace {

using bench::one_megabyte_model;

void BM_PublishOneMegabyte(benchmark::State& state) {
  auto model = one_megabyte_model();
  if (!model) {
    state.SkipWithError(model.error().message().c_str());
    return;
  }
  std::size_t written = 0;
  for (auto _ : state) {
    std::string published = model->serialize();
    written = published.size();
    benchmark::DoNotOptimize(published);
  }
  state.counters["bytes"] = static_cast<double>(written);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * written));
}
BENCHMARK(BM_PublishOneMegabyte)->Unit(benchmark::kMillisecond);

// What a view publishes after an edit: its writer writes again only the layer that changed.
void BM_PublishOneMegabyteAfterANoteEdit(benchmark::State& state) {
  auto model = one_megabyte_model();
  // The order matters: the model is checked before it is dereferenced, and the layers before the
  // first one is indexed.
  if (!model || model->layers.empty() || model->layers[0].notes.empty()) {
    state.SkipWithError("the large document did not read");
    return;
  }
  tavrin::edit_song::TextWriter writer;
  // This first store is untimed, so the loop starts with a writer that has already seen the
  // document.
  std::size_t written = writer.store(*model).size();
  float pitch = 0.0f;
  for (auto _ : state) {
    // The pitch rises by one each pass, so every store meets a real change.
    model->layers[0].notes.edit()[0].pitch = (pitch += 1.0f);
    std::string published = writer.store(*model);
    written = published.size();
    benchmark::DoNotOptimize(published);
  }
  state.counters["bytes"] = static_cast<double>(written);
}
BENCHMARK(BM_PublishOneMegabyteAfterANoteEdit)->Unit(benchmark::kMillisecond);

}  // namespace
