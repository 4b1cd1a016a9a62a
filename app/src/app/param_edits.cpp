/*
 * Edits the song's parameters along with their live values, which are held twice: in
 * `param_values` and in the player's overrides. Both must change together when a parameter is set,
 * renamed or removed.
 */
#include "tavrin/app/param_edits.hpp"

#include "tavrin/edit/params.hpp"

namespace tavrin {

void add_param(App& app) {
  app.model().params.emplace(editing::next_param_name(app.model().params), 1.0f);
  app.reserialize();
}

void remove_param(App& app, const std::string& name) {
  if (app.model().params.erase(name) == 0) return;
  app.param_values.erase(name);
  app.player.param_overrides().erase(name);
  app.reserialize();
}

bool rename_param(App& app, const std::string& old_name, const std::string& new_name) {
  if (!editing::rename_param(app.model(), old_name, new_name)) return false;
  // Without a live value there is nothing to carry over, and the overrides are left as they are.
  if (auto live = app.param_values.extract(old_name)) {
    app.player.param_overrides().erase(old_name);
    set_live_param(app, new_name, live.mapped());
  }
  app.reserialize();
  return true;
}

void set_live_param(App& app, const std::string& name, float value) {
  app.param_values[name] = value;
  app.player.param_overrides()[name] = value;
}

// The player keeps an override with the given value, while the app forgets that one was set.
void reset_live_param(App& app, const std::string& name, float value) {
  app.param_values.erase(name);
  app.player.param_overrides()[name] = value;
}

}  // namespace tavrin
