/*
 * Loads stored EQ band records into the two panel kinds. The big panel hands the work to its
 * model's Load and then ModelChanged. The small panel is filled band by band: the type comes
 * first, then the type's default gain and Q, then the stored values for each field that is not
 * zero.
 */
#include "pages/PanelLoading.h"

#include "dsp/EqBands.h"
#include "eq/CEqPanel.h"
#include "eq/CSmallEqPanel.h"
#include "eq/EqGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
int UserType(int type)
{
    // Any stored type outside 0..5 counts as type 0. For example, 9 and -1 both become 0.
    return (type < 0 || type > 5) ? 0 : type;
}
} // namespace

void LoadPanelBands(CEqPanel& panel, int count, int maxType)
{
    panel.Model().Load(count, maxType);
    panel.ModelChanged();
}

void LoadSmallPanelBands(CSmallEqPanel& panel, int kind)
{
    for (int i = 0; i < kSmallEqBands; ++i) {
        const EqBand stored = LoadKindBand(kind, i);
        SmallEqBand& band = panel.Band(i);
        band.type = UserType(stored.type);
        // Type 1 starts from Q 1.41. Types 2 and above start from gain 0 and Q 0.7. A stored Q of
        // zero then leaves these defaults in place.
        if (band.type == 1) {
            band.q = 1.41f;
        } else if (band.type >= 2) {
            band.gain = 0.0f;
            band.q = 0.7f;
        }
        // Pass types always get gain 0, whatever gain is stored.
        panel.SetSmallBandGain(i, IsPassType(band.type) ? 0.0 : stored.gain);
        if (stored.freq != 0) {
            panel.SetSmallBandFreq(i, stored.freq);
        }
        // A Q closer to zero than 1e-7 counts as zero. Any other Q is clamped, so a stored 0.05
        // becomes 0.1 for type 3 and 1.0 for type 1.
        if (std::abs(stored.q) >= 1e-7) {
            band.q = static_cast<float>(std::clamp(stored.q, band.type == 1 ? 1.0 : 0.1, 30.0));
        }
        panel.UpdateSmallBand(i);
    }
}
