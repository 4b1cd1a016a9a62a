#pragma once
// The editable model's items as the sound bank a voice is made from, read where they
// are: a key played or a note auditioned needs its sound and that sound's waves and
// samples, never a copy of the whole song, whose size would come between the key and
// its sound.

#include "ostrel/track/player/bank.hpp"
#include "tavrin/edit_song/song.hpp"

namespace tavrin::input {

// Finds what the model's document would hold with its imported items: the model
// keeps one item of each name, the one every lookup of the document takes. It owns
// nothing; the model must outlive it and stay unchanged while it is used.
class ModelBank final : public ostrel::track::player::bank::SoundBank {
 public:
  explicit ModelBank(const edit_song::Song& model) : model_(&model) {}
  explicit ModelBank(const edit_song::Song&&) = delete;

  const ostrel::track::multisong::ReverbPreset* reverb_preset(std::string_view name) const override;
  const std::vector<ostrel::song::WavePoint>* wave(std::string_view name) const override;
  const ostrel::track::multisong::Layer* layer(std::string_view name) const override;
  const std::vector<ostrel::song::Note>* motif(std::string_view name) const override;
  const ostrel::song::Scale* scale(std::string_view name) const override;
  const ostrel::song::Sound* sound(std::string_view name) const override;
  const ostrel::song::Sample* sample(std::string_view name) const override;
  const ostrel::song::Tuning* tuning(std::string_view name) const override;

 private:
  const edit_song::Song* model_;
};

}  // namespace tavrin::input
