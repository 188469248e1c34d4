// The bands of the twelve equalisers and their bypasses; on the Sub the five filter slots
// with their crossovers. A band's fields are what the band memory stores: gain in 0.1 dB,
// frequency in whole Hz, Q in thousandths.
#include "dsp/Crossover.h"
#include "dsp/EqBandRules.h"
#include "dsp/EqBands.h"
#include "dsp/EqTypeNames.h"
#include "files/EqFilterFile.h"
#include "model/ParamStore.h"
#include "model/Setters.h"
#include "settings/SettingBuilders.h"
#include "settings/SettingNames.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The EQs in the order `list` shows them, with the page each belongs to. Their names and
// band counts are the core's (EqScriptName, EqEditableBandCount).
struct EqName
{
    // The EQ kind code that names the settings and selects the band memory.
    int kind;
    const char* page;
};

// Sets the order settings are added in. The Sub entry branches to AddSubSlots.
constexpr std::array<EqName, 12> kEqs{{
    {EQ_KIND_MIC_A, "inputs"},
    {EQ_KIND_MIC_B, "inputs"},
    {EQ_KIND_MUSIC, "inputs"},
    {EQ_KIND_ECHO_A, "echo and reverb EQ"},
    {EQ_KIND_ECHO_B, "echo and reverb EQ"},
    {EQ_KIND_REVERB_A, "echo and reverb EQ"},
    {EQ_KIND_REVERB_B, "echo and reverb EQ"},
    {EQ_KIND_MAIN, "outputs"},
    {EQ_KIND_REAR, "outputs"},
    {EQ_KIND_CENTER, "outputs"},
    {EQ_KIND_SUB, "outputs"},
    {EQ_KIND_TOP, "outputs"},
}};

// The checks index this list by type code, so its order must follow the codes up to EQ_TYPE_HS.
const std::vector<std::string> kBandTypes = {"off", "peq", "lp", "hp", "ls", "hs"};

// The steps the band memory keeps.
constexpr double kGainStep = 0.1;
constexpr double kQStep = 0.001;

// Symmetric limits of plus or minus kBandGainLimitDb, in 0.1 dB steps.
SettingRange GainRange()
{
    return Range(-kBandGainLimitDb, kBandGainLimitDb, kGainStep, DecimalsOf(kGainStep));
}

// The top is the peq maximum, the widest of the types; narrower limits come from the q checks and
// LimitBandQ.
SettingRange QRange()
{
    return Range(kBandQMin, MaxQForType(EQ_TYPE_PEQ), kQStep, DecimalsOf(kQStep));
}

// Band memory of the given kind, scale 1, offset 0, linear.
SettingStorage InBands(int kind)
{
    return {SettingPlace::BandMemory, kind, 1.0, 0.0, true};
}

// The band being edited by consecutive assignments of one command.
struct PendingBand
{
    // The EQ kind and band index that the group's end callback writes to.
    int kind = 0;
    int band = 0;
    // The band as loaded, with the assignments of the current command applied.
    EqBand value;
};

// ---- The Sub's filter slots ----------------------------------------------------------------

// A Sub slot being edited: its visible band and whether its type was chosen.
struct PendingSlot
{
    // The slot the pending band belongs to.
    int slot = 0;
    // The slot's first stage, with its type replaced by the shown type.
    EqBand band;
    // Set only when the type changes to another shown type; it switches the end callback to
    // SetSubSlotType.
    bool typeChosen = false;
    // Lets a given gain go along with a new type; without it the new type gets gain 0.
    bool gainGiven = false;
};

// The crossover kinds' words, from the crossover table.
const std::vector<std::string>& CrossoverNames()
{
    // Built once on the first call; every later call returns the same vector.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        n.reserve(kOfferedCrossoverKinds);
        for (int kind = 0; kind < kOfferedCrossoverKinds; ++kind) {
            n.emplace_back(CrossoverKindTable[static_cast<size_t>(kind)].scriptName);
        }
        return n;
    }();
    return names;
}

EqBand SlotBand(int slot)
{
    // A slot's visible band is its first stage: slot s starts at stage kStagesPerSubSlot * s.
    return LoadKindBand(EQ_KIND_SUB, kStagesPerSubSlot * slot);
}

int SlotUserType(int slot)
{
    // The stored type of the slot's first stage, as the type list shows it.
    return ShownBandType(SlotBand(slot).type);
}

std::vector<TextPair> BandTypeTexts()
{
    // Uses the whole kEqTypeNames table as the choice texts.
    return {std::begin(kEqTypeNames), std::end(kEqTypeNames)};
}

// Adds the Sub's filter slots, which all share one PendingSlot. The begin callback loads the
// slot's first stage and clears both flags, and type, gain, freq and q edit the pending copy. The
// end callback then either resets all four stages for a newly chosen type or rewrites the stored
// stages with the new frequency, Q and first-stage gain. The crossover setting skips the pending
// copy and builds the slot directly.
void AddSubSlots(SettingCatalogueBuilder& c, const char* page)
{
    auto pending = std::make_shared<PendingSlot>();
    for (int slot = 0; slot < kSubSlotCount; ++slot) {
        const std::string prefix = EqSettingName(EQ_KIND_SUB, slot);
        c.AddGroup({prefix,
                    [pending, slot] {
                        pending->slot = slot;
                        pending->band = SlotBand(slot);
                        // Keeps the type in shown form, so the type setter compares like with
                        // like.
                        pending->band.type = SlotUserType(slot);
                        pending->typeChosen = false;
                        pending->gainGiven = false;
                    },
                    [pending] {
                        EqBand b = pending->band;
                        // The type's limits are applied to a copy; the pending band itself is not
                        // changed.
                        b.gain = LimitBandGain(b.type, b.gain);
                        b.q = LimitBandQ(b.type, b.q);
                        if (pending->typeChosen) {
                            // A type chosen on the page sets the slot's four stages at once,
                            // without a gain unless one is given with it.
                            SetSubSlotType(pending->slot, b.type, pending->gainGiven ? b.gain : 0.0,
                                           b.freq, b.q);
                            return;
                        }
                        // The slot keeps its stage codes; the hidden stages follow the visible
                        // band's frequency and Q.
                        std::array<EqBand, kStagesPerSubSlot> stages{};
                        for (int i = 0; i < kStagesPerSubSlot; ++i) {
                            stages[static_cast<size_t>(i)] =
                                LoadKindBand(EQ_KIND_SUB, kStagesPerSubSlot * pending->slot + i);
                            stages[static_cast<size_t>(i)].freq = b.freq;
                            stages[static_cast<size_t>(i)].q = b.q;
                        }
                        // The first stage's stored code decides the gain, not the shown type.
                        const int storedType = stages[0].type;
                        // Pass types take no gain: a stored lp stage is written with gain 0 even
                        // when a gain was given.
                        stages[0].gain = IsPassType(storedType) ? 0.0 : b.gain;
                        WriteSubSlot(pending->slot, stages);
                    },
                    false});
        Setting type = ChoiceSetting(
            prefix + ".type", page, kBandTypes, [slot] { return Number(SlotUserType(slot)); },
            [pending](const SettingValue& v) {
                // The type the slot shows already keeps its stages (a crossover stays).
                if (ShownBandType(pending->band.type) != Whole(v)) {
                    // Choosing the type the slot already shows leaves typeChosen false, so the
                    // stored stage codes are kept.
                    pending->band.type = Whole(v);
                    pending->typeChosen = true;
                }
            });
        type.choiceTexts = BandTypeTexts();
        type.storage = InBands(EQ_KIND_SUB);
        type.storage.linear = false; // four stage codes
        type.group = prefix;
        c.Add(std::move(type));
        Setting gain = NumberSetting(
            prefix + ".gain", page, "dB", GainRange(),
            [slot] { return Number(SlotBand(slot).gain); },
            [pending](const SettingValue& v) {
                pending->band.gain = v.a;
                // Marks the gain as given, so SetSubSlotType uses it instead of 0 when the type
                // also changes.
                pending->gainGiven = true;
            });
        gain.storage = InBands(EQ_KIND_SUB);
        gain.group = prefix;
        c.Add(std::move(gain));
        Setting freq = NumberSetting(
            prefix + ".freq", page, "Hz", Range(kBandFreqMinHz, kBandFreqMaxHz),
            [slot] { return Number(SlotBand(slot).freq); },
            [pending](const SettingValue& v) { pending->band.freq = Whole(v); });
        freq.storage = InBands(EQ_KIND_SUB);
        freq.group = prefix;
        c.Add(std::move(freq));
        Setting q = NumberSetting(
            prefix + ".q", page, "", QRange(), [slot] { return Number(SlotBand(slot).q); },
            [pending](const SettingValue& v) { pending->band.q = v.a; });
        q.storage = InBands(EQ_KIND_SUB);
        q.rangeText = [] { return "0.1..30 for peq, 0.1..2 for the other types"; };
        // Checks against the type given earlier in the same command, or else the slot's current
        // shown type.
        q.check = [prefix, slot](const SettingValue& v, const EarlierValue& earlier) {
            const std::optional<SettingValue> newType = earlier(prefix + ".type");
            const int t = newType ? Whole(*newType) : SlotUserType(slot);
            // The 1e-9 margin keeps a Q typed exactly at the limit, such as 2.0, from being
            // refused by floating-point error.
            return v.a > MaxQForType(t) + 1e-9
                       ? "a " + kBandTypes[static_cast<size_t>(t)] + " band takes Q 0.1..2"
                       : std::string();
        };
        q.group = prefix;
        c.Add(std::move(q));
        // The crossover kind of a low or high pass slot; "none" when the slot is no crossover.
        std::vector<std::string> kinds = CrossoverNames();
        // "none" comes last, at index CrossoverNames().size(); the getter reports it for a slot
        // that is not a crossover.
        kinds.push_back("none");
        Setting crossover = ChoiceSetting(
            prefix + ".crossover", page, kinds,
            [slot] {
                // A recognised slot with a kind shows that kind; anything else shows "none".
                const SubSlotMatch m = RecogniseSubSlot(LoadSubSlotStages(slot));
                return Number(
                    m.found && m.kind >= 0 ? m.kind : static_cast<double>(CrossoverNames().size()));
            },
            [slot](const SettingValue& v) { BuildSubCrossover(slot, Whole(v)); });
        for (int kind = 0; kind < kOfferedCrossoverKinds; ++kind) {
            crossover.choiceTexts.push_back({CrossoverKindLabel(kind), CrossoverKindLabel(kind)});
        }
        // An empty text pair for "none", so the texts line up with the choices.
        crossover.choiceTexts.push_back({"", ""});
        crossover.storage = InBands(EQ_KIND_SUB);
        crossover.storage.linear = false; // four stage codes
        crossover.rangeText = [] {
            std::string text;
            for (const std::string& k : CrossoverNames()) {
                text += (text.empty() ? "" : ", ") + k;
            }
            return text + "; the slot must be lp or hp";
        };
        crossover.check = [prefix, slot](const SettingValue& v, const EarlierValue& earlier) {
            // Choosing "none" is refused, so this setting can set a crossover but never clear one.
            if (Whole(v) >= static_cast<int>(CrossoverNames().size())) {
                return std::string("choose one of the crossover kinds");
            }
            const std::optional<SettingValue> newType = earlier(prefix + ".type");
            const int t = newType ? Whole(*newType) : SlotUserType(slot);
            // Only an lp or hp slot, either given earlier in the same command or already shown,
            // takes a crossover.
            return t == EQ_TYPE_LP || t == EQ_TYPE_HP
                       ? std::string()
                       : "the slot is " + kBandTypes[static_cast<size_t>(t)] +
                             "; a crossover needs " + prefix + ".type lp or hp";
        };
        c.Add(std::move(crossover));
    }
}

} // namespace

// Adds a bypass switch for each of the twelve EQs, then each EQ's band settings; the Sub goes to
// AddSubSlots instead. The other EQs share one PendingBand. Each band's begin callback loads the
// stored band, the type, gain, freq and q setters change the pending copy, and the end callback
// applies the band rules and writes the band once with SetEqBand.
void AddEqBandSettings(SettingCatalogueBuilder& c)
{
    auto pending = std::make_shared<PendingBand>();
    for (const EqName& eq : kEqs) {
        const std::string base = EqSettingName(eq.kind);
        const int bypassCell = EqBypassCell(eq.kind);
        // The bypass cell holds 1 when the switch is on and 0 when it is off.
        c.Add(CellSwitch(
            base + ".bypass", eq.page, bypassCell, false,
            [bypassCell](const SettingValue& v) { SetParamCell(bypassCell, On(v) ? 1 : 0); }));
        if (eq.kind == EQ_KIND_SUB) {
            AddSubSlots(c, eq.page);
            continue;
        }
        // Each kind has its own number of editable bands, from EqEditableBandCount.
        for (int band = 0; band < EqEditableBandCount(eq.kind); ++band) {
            const std::string prefix = EqSettingName(eq.kind, band);
            const int kind = eq.kind;
            c.AddGroup({prefix,
                        [pending, kind, band] {
                            pending->kind = kind;
                            pending->band = band;
                            // Loads the band with its stored type code, which may be a crossover
                            // code.
                            pending->value = LoadKindBand(kind, band);
                        },
                        [pending] {
                            // Holds a reference, so the limits also change the pending band
                            // itself.
                            EqBand& b = pending->value;
                            // Within the band rules, as the band editor keeps a band.
                            b.gain = LimitBandGain(b.type, b.gain);
                            b.q = LimitBandQ(b.type, b.q);
                            SetEqBand(pending->kind, pending->band, b.type, b.gain, b.freq, b.q);
                        },
                        false});
            Setting type = ChoiceSetting(
                prefix + ".type", eq.page, kBandTypes,
                [kind, band] { return Number(ShownBandType(LoadKindBand(kind, band).type)); },
                [pending](const SettingValue& v) {
                    // The type the band shows keeps its code (a crossover code stays).
                    if (ShownBandType(pending->value.type) != Whole(v)) {
                        // The shown type becomes the stored code only when it differs, so a
                        // crossover code survives a command that repeats the type it shows.
                        pending->value.type = Whole(v);
                    }
                });
            type.choiceTexts = BandTypeTexts();
            type.storage = InBands(kind);
            type.group = prefix;
            c.Add(std::move(type));
            Setting gain = NumberSetting(
                prefix + ".gain", eq.page, "dB", GainRange(),
                [kind, band] { return Number(LoadKindBand(kind, band).gain); },
                [pending](const SettingValue& v) { pending->value.gain = v.a; });
            gain.storage = InBands(kind);
            gain.group = prefix;
            c.Add(std::move(gain));
            Setting freq = NumberSetting(
                prefix + ".freq", eq.page, "Hz", Range(kBandFreqMinHz, kBandFreqMaxHz),
                [kind, band] { return Number(LoadKindBand(kind, band).freq); },
                [pending](const SettingValue& v) { pending->value.freq = Whole(v); });
            freq.storage = InBands(kind);
            freq.group = prefix;
            c.Add(std::move(freq));
            Setting q = NumberSetting(
                prefix + ".q", eq.page, "", QRange(),
                [kind, band] { return Number(LoadKindBand(kind, band).q); },
                [pending](const SettingValue& v) { pending->value.q = v.a; });
            q.storage = InBands(kind);
            q.rangeText = [] { return "0.1..30 for peq, 0.1..2 for the other types"; };
            // The Q of a band that is (or becomes in the same command) no peaking band stays
            // within 0.1..2.
            q.check = [prefix, kind, band](const SettingValue& v, const EarlierValue& earlier) {
                const std::optional<SettingValue> newType = earlier(prefix + ".type");
                // Unlike the Sub slots, this uses the stored code, which may lie beyond
                // EQ_TYPE_HS.
                const int t = newType ? Whole(*newType) : LoadKindBand(kind, band).type;
                // A code outside 0..EQ_TYPE_HS is named "crossover" in the message instead of
                // being used as an index into kBandTypes.
                return v.a > MaxQForType(t) + 1e-9
                           ? "a " +
                                 (t >= 0 && t <= EQ_TYPE_HS ? kBandTypes[static_cast<size_t>(t)]
                                                            : std::string("crossover")) +
                                 " band takes Q 0.1..2"
                           : std::string();
            };
            q.group = prefix;
            c.Add(std::move(q));
        }
    }
}
