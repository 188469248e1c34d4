// The compressor page: each output group's switch and its four sliders, which go out together
// in one compressor write.
#include "dsp/CompressorControl.h"
#include "model/Outputs.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <array>
#include <memory>

namespace {

// The compressor being edited: the four slider positions.
struct PendingCompressor
{
    // The group whose positions are held; set by that group's begin callback.
    int group = 0;
    // Slider positions, not values. The end callback turns them back into values with
    // CompressorSliderValue.
    std::array<int, COMP_SLIDER_COUNT> positions{};
};

} // namespace

// For each compressor group, adds an on switch and COMP_SLIDER_COUNT slider settings. The begin
// callback fills the pending positions from the group's current values, each slider's set replaces
// one position, and the end callback writes all of them at once. Sliders not named in a command
// therefore keep their current values.
void AddCompressorSettings(SettingCatalogueBuilder& c)
{
    // One pending object serves every group. It holds the right data only because each group's
    // begin callback reloads it.
    auto pending = std::make_shared<PendingCompressor>();
    for (int group = 0; group < kCompGroupCount; ++group) {
        const OutputCells& out = *OutputShownAt(group);
        const std::string base = CompressorSettingName(group);
        Setting on =
            CellSwitch(base + ".on", "compressor", out.compBypass, true,
                       [group](const SettingValue& v) { SetGroupCompressorOn(group, On(v)); });
        // Reads the group's on state through GroupCompressorOn instead of from the bypass cell.
        on.get = [group] { return Number(GroupCompressorOn(group)); };
        c.Add(std::move(on));
        c.AddGroup({base,
                    [pending, group] {
                        pending->group = group;
                        for (int slider = 0; slider < COMP_SLIDER_COUNT; ++slider) {
                            pending->positions[static_cast<size_t>(slider)] =
                                CompressorSliderPosition(slider,
                                                         GroupCompressorValue(group, slider));
                        }
                    },
                    [pending] {
                        // One write with the four sliders' values, as one slider move makes.
                        std::array<float, COMP_SLIDER_COUNT> v{};
                        for (int slider = 0; slider < COMP_SLIDER_COUNT; ++slider) {
                            v[static_cast<size_t>(slider)] = CompressorSliderValue(
                                slider, pending->positions[static_cast<size_t>(slider)]);
                        }
                        // WriteCompressor takes exactly four values, so the array is read at 0..3.
                        WriteCompressor(CompressorOfGroup(pending->group), v[0], v[1], v[2], v[3]);
                    },
                    false});
        // The slider cells follow the bypass cell: with bypass cell N, slider k uses cell N + 1 +
        // k.
        const int threshold = out.compBypass + 1;
        for (int slider = 0; slider < COMP_SLIDER_COUNT; ++slider) {
            Setting s =
                CellNumber(CompressorSettingName(group, slider), "compressor", threshold + slider,
                           [pending, slider](const SettingValue& v) {
                               // The new value is kept as a slider position, the same form the
                               // begin callback loads.
                               pending->positions[static_cast<size_t>(slider)] =
                                   CompressorSliderPosition(slider, static_cast<float>(v.a));
                           });
            // Joins the slider to the group whose end callback writes the pending positions.
            s.group = base;
            c.Add(std::move(s));
        }
    }
}
