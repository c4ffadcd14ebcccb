// tools/check-layers.sh on a small tree of its own: one planted include
// each, found or let pass by the layer order platform < numeric < runtime <
// console < sim < app. (CTest's Layers.IncludesPointDown runs it on src/.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/files.h"

namespace vortanex::testing {
namespace {

struct PlantedInclude {
  const char* name;
  const char* file;      // under src/
  const char* included;  // as the include names it
  bool fails;
};

class LayerCheck : public ::testing::TestWithParam<PlantedInclude> {};

TEST_P(LayerCheck, FailsExactlyOnAnIncludeThatPointsUp) {
  const PlantedInclude& planted = GetParam();
  TempDir tree("vortanex-layers");
  const std::filesystem::path file = std::filesystem::path(tree.path()) / "src" / planted.file;
  std::filesystem::create_directories(file.parent_path());
  // A harmless include beside it, so the check has more than one line to rank.
  write_file(file.string(), "#include <cstdint>\n#include \"platform/machine.h\"\n#include \"" +
                                std::string(planted.included) + "\"\n");

  const ShellResult check = run_shell("bash " + shell_quote(VORTANEX_SOURCE_DIR "/tools/check-layers.sh") + " " +
                                      shell_quote(tree.path()) + " 2>&1");
  EXPECT_EQ(check.exit_code, planted.fails ? 1 : 0) << check.output;
  if (planted.fails) {
    EXPECT_NE(check.output.find(std::string("src/") + planted.file + ":3: "), std::string::npos) << check.output;
  } else {
    EXPECT_EQ(check.output, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planted, LayerCheck,
    ::testing::Values(
        PlantedInclude{"runtime_includes_console", "runtime/report.cpp", "console/teletype.h", true},
        PlantedInclude{"numeric_includes_sim", "numeric/x.h", "sim/star_table.h", true},
        PlantedInclude{"presenter_includes_numeric", "platform/terminal/x.cpp", "numeric/real.h", true},
        PlantedInclude{"console_includes_sim", "console/line_input/x.cpp", "sim/program_state.h", true},
        PlantedInclude{"sim_includes_app", "sim/x.cpp", "app/process.h", true},
        PlantedInclude{"console_includes_runtime", "console/teletype.cpp", "runtime/runtime.h", false},
        PlantedInclude{"runtime_includes_numeric", "runtime/x.h", "numeric/real.h", false},
        PlantedInclude{"own_layer", "sim/x.cpp", "sim/program_state.h", false},
        PlantedInclude{"app_includes_console", "app/x.cpp", "console/text_console.h", false}),
    [](const ::testing::TestParamInfo<PlantedInclude>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vortanex::testing
