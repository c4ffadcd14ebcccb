// The presenters of the page's build (tools/web-build.sh), in place of
// built_in_presenters.cpp: the page's canvas, chosen unless the command
// line names headless.
#include "app/built_in_presenters.h"
#include "platform/headless_presenter.h"
#include "platform/web/web_presenter.h"

namespace vortanex {

PresenterMakers built_in_presenters(bool, int, std::optional<SymbolSet>) {
  PresenterMakers makers;
  makers.headless = [] { return make_headless_presenter(-1); };
  // The page is this build's window.
  makers.window.problem = [] { return std::string(); };
  makers.window.make = [] { return make_web_presenter(); };
  return makers;
}

std::vector<std::string_view> built_in_key_help() { return {WEB_KEY_HELP, HEADLESS_KEY_HELP}; }

}  // namespace vortanex
