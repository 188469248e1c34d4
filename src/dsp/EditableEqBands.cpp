/*
 * Keeps the editor's copy of one equaliser as 40 band slots, runs every user edit through the band
 * rules, and moves bands between those slots and the band memory. The page kind set by SetKind
 * decides whether the Sub layout applies. On the Sub, slots 0..4 are the shown bands, and each has
 * three follower slots that take its frequency and Q at 0 dB after every edit. Load fills slots
 * from stored bands, and Write sends one slot, or a whole Sub slot, back. The free functions read
 * or write all of a page's editable bands in one pass.
 */
#include "dsp/EditableEqBands.h"

#include "dsp/Crossover.h"
#include "dsp/EqBandRules.h"
#include "dsp/EqBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Default layouts of SetBandCount: frequencies per slot.
const std::vector<float>& LayoutFreqs(int n)
{
    // Six layouts exist. Any other count gets the empty list, so SetBandCount then only resets
    // indices and gains.
    static const std::vector<float> k15 = {100,  160,  250,   400,   630,   1000,  1600, 2500,
                                           4000, 6300, 10000, 13000, 15000, 18000, 20000};
    static const std::vector<float> k4 = {31, 62, 125, 250};
    static const std::vector<float> k7 = {31, 62, 125, 250, 500, 1000, 2000};
    static const std::vector<float> k10 = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000, 12000};
    // Twenty bands: the 15-band layout followed by five more slots at 20000 Hz.
    static const std::vector<float> k20 = [] {
        std::vector<float> v = k15;
        v.insert(v.end(), 5, 20000.0f);
        return v;
    }();
    // Twenty-four bands: the 15-band layout followed by its first nine frequencies again.
    static const std::vector<float> k24 = [] {
        std::vector<float> v = k15;
        for (float f :
             {100.0f, 160.0f, 250.0f, 400.0f, 630.0f, 1000.0f, 1600.0f, 2500.0f, 4000.0f}) {
            v.push_back(f);
        }
        return v;
    }();
    static const std::vector<float> none;
    switch (n) {
    case 4:
        return k4;
    case 7:
        return k7;
    case 10:
        return k10;
    case 15:
        return k15;
    case 20:
        return k20;
    case 24:
        return k24;
    default:
        return none;
    }
}

// Narrows an editor slot to a band record. The frequency is rounded to nearest, so 99.5 Hz becomes
// 100, while gain and Q are only widened to double.
EqBand ToRecord(const EqEditBand& b)
{
    EqBand r;
    r.gain = static_cast<double>(b.gain);
    r.freq = static_cast<int>(std::lround(b.freq));
    r.q = static_cast<double>(b.q);
    r.type = b.type;
    return r;
}

} // namespace

// Each slot starts with its own index; every other field takes EqEditBand's defaults.
EqEditModel::EqEditModel()
{
    for (int i = 0; i < kSlots; ++i) {
        bands_[static_cast<size_t>(i)].index = i;
    }
}

bool EqEditModel::IsSub() const
{
    return kind_ == EQ_KIND_SUB;
}

void EqEditModel::SetBandCount(int n)
{
    // The count is clamped to 0..40, but the layout is looked up with the raw n. So only the exact
    // counts 4, 7, 10, 15, 20 and 24 lay out frequencies and types.
    bandCount_ = std::clamp(n, 0, kSlots);
    const std::vector<float>& freqs = LayoutFreqs(n);
    for (size_t i = 0; i < freqs.size(); ++i) {
        EqEditBand& b = bands_[i];
        b.freq = freqs[i];
        // The four-band layout puts HP at slot 0 and LP at slot 3 with PEQs between them, all at Q
        // 0.707.
        if (n == 4) {
            b.type = i == 0 ? EQ_TYPE_HP : (i == 3 ? EQ_TYPE_LP : EQ_TYPE_PEQ);
            b.q = 0.707f;
        } else {
            b.type = EQ_TYPE_PEQ;
            b.q = 1.41f;
        }
    }
    // Only slots below the clamped count are reset to 0 dB; slots above it keep whatever gain they
    // held.
    for (int i = 0; i < bandCount_; ++i) {
        EqEditBand& b = bands_[static_cast<size_t>(i)];
        b.index = i;
        b.gain = 0.0f;
    }
}

int EqEditModel::VisibleCount() const
{
    // On the Sub at most the five shown slots get markers. For example, bandCount_ 20 gives 5 and
    // bandCount_ 3 gives 3.
    return IsSub() ? std::min(kSubVisible, bandCount_) : bandCount_;
}

const EqEditBand& EqEditModel::Band(int slot) const
{
    // An out-of-range slot reads the nearest end: -2 reads slot 0, and 50 reads slot 39.
    return bands_[static_cast<size_t>(std::clamp(slot, 0, kSlots - 1))];
}

void EqEditModel::Put(int slot, const EqEditBand& band)
{
    // This bypasses the rules and Follow, so Sub companions are not updated. An invalid slot is
    // dropped without notice.
    if (Valid(slot)) {
        bands_[static_cast<size_t>(slot)] = band;
    }
}

void EqEditModel::Follow(int slot)
{
    // Callers check the slot first. Only a shown Sub slot (0..4) that is not OFF pushes its values
    // onward; slot 2, for example, copies frequency and Q to slots 11, 12 and 13 and zeroes their
    // gain.
    const EqEditBand& b = bands_[static_cast<size_t>(slot)];
    if (!IsSub() || slot >= kSubVisible || b.type == EQ_TYPE_OFF) {
        return;
    }
    for (int c : SubCompanions(slot)) {
        EqEditBand& s = bands_[static_cast<size_t>(c)];
        s.freq = b.freq;
        s.q = b.q;
        s.gain = 0.0f;
    }
}

void EqEditModel::SetType(int slot, int type)
{
    if (!Valid(slot)) {
        return;
    }
    EqEditBand& b = bands_[static_cast<size_t>(slot)];
    // ChooseBandType works on a rounded record, but only gain and Q are taken back, so the slot
    // keeps its unrounded frequency. For OFF or a code above HS, gain and Q stay as they were.
    const EqBand chosen = ChooseBandType(ToRecord(b), type);
    b.type = type;
    b.gain = static_cast<float>(chosen.gain);
    b.q = static_cast<float>(chosen.q);
    Follow(slot);
}

void EqEditModel::SetGain(int slot, double gainDb)
{
    if (!Valid(slot)) {
        return;
    }
    EqEditBand& b = bands_[static_cast<size_t>(slot)];
    // A pass type forces 0 dB, and a gain that is not a number also becomes 0.
    b.gain = static_cast<float>(LimitBandGain(b.type, gainDb));
    Follow(slot);
}

void EqEditModel::SetQ(int slot, double q)
{
    // A negative Q is not rejected here; LimitBandQ raises it to the smallest Q.
    if (!Valid(slot) || !std::isfinite(q) || std::fabs(q) < 0.0000001) {
        return;
    }
    EqEditBand& b = bands_[static_cast<size_t>(slot)];
    b.q = static_cast<float>(LimitBandQ(b.type, q));
    Follow(slot);
}

void EqEditModel::SetFreq(int slot, double freqHz)
{
    // A negative frequency passes this check and is raised to 20 Hz by the limit.
    if (!Valid(slot) || !std::isfinite(freqHz) || freqHz == 0.0) {
        return;
    }
    bands_[static_cast<size_t>(slot)].freq = static_cast<float>(LimitBandFreq(freqHz));
    Follow(slot);
}

void EqEditModel::Move(int slot, double freqHz, double gainDb, double q)
{
    if (!Valid(slot)) {
        return;
    }
    EqEditBand& b = bands_[static_cast<size_t>(slot)];
    // Unlike SetFreq and SetGain, this clamps to the slot's own drag limits, not the fixed rule
    // ranges.
    b.freq = std::clamp(static_cast<float>(freqHz), b.freqMin, b.freqMax);
    b.gain =
        IsPassType(b.type) ? 0.0f : std::clamp(static_cast<float>(gainDb), b.gainMin, b.gainMax);
    // The Q is first rounded to float, the precision the slot stores, and then limited for the
    // type.
    b.q = static_cast<float>(LimitBandQ(b.type, static_cast<double>(static_cast<float>(q))));
    Follow(slot);
}

void EqEditModel::SetStages(int slot, const std::array<int, 4>& codes)
{
    const std::array<int, 3> companions = SubCompanions(slot);
    // Gains are zeroed first because ChooseBandType keeps the gain for PEQ, OFF and codes above
    // HS. That way every stage ends at 0 dB.
    bands_[static_cast<size_t>(slot)].gain = 0.0f;
    for (int c : companions) {
        bands_[static_cast<size_t>(c)].gain = 0.0f;
    }
    SetType(slot, codes[0]);
    // SetType on the shown slot already runs Follow. The companions' own SetType calls return
    // early from Follow, since their slots are 5 or above, and they may reset their Q (PEQ to
    // 1.41). That is why Follow runs once more.
    for (size_t s = 0; s < companions.size(); ++s) {
        SetType(companions[s], codes[s + 1]);
    }
    // The stages behind take the shown band's frequency and Q again.
    Follow(slot);
}

void EqEditModel::SetUserType(int slot, int type)
{
    if (!IsSub()) {
        SetType(slot, type);
        return;
    }
    // On the Sub only shown slots take a user type, and only codes OFF..HS.
    if (slot < 0 || slot >= kSubVisible || type < EQ_TYPE_OFF || type > EQ_TYPE_HS) {
        return;
    }
    SetStages(slot, SubUserTypeStages(type));
}

void EqEditModel::SetCrossover(int slot, int kind)
{
    if (!IsSub() || slot < 0 || slot >= kSubVisible) {
        return;
    }
    // The slot's present type picks the side passed to CrossoverStages; it is read before
    // SetStages replaces it.
    SetStages(slot,
              CrossoverStages(kind, CrossoverSideOfType(bands_[static_cast<size_t>(slot)].type)));
}

int EqEditModel::ShownType(int slot) const
{
    const int type = Band(slot).type;
    if (type >= EQ_TYPE_OFF && type <= EQ_TYPE_HS) {
        return type;
    }
    // Codes above HS show as LP or HP only on a shown Sub slot. For example, code 18 on Sub slot 1
    // shows LP, while the same code on slot 11 gives -1.
    return IsSub() && slot >= 0 && slot < kSubVisible ? ShownBandType(type) : -1;
}

int EqEditModel::SubStageOfSlot(int slot)
{
    // With four stages per slot, shown slot k maps to stage 4k. A companion steps past its group's
    // shown stage: slot 11 gives j 6 and stage 4*2+1+0 = 9, and slot 13 gives stage 11.
    if (slot < kSubVisible) {
        return kStagesPerSubSlot * slot;
    }
    const int j = slot - kSubVisible;
    return kStagesPerSubSlot * (j / 3) + 1 + j % 3;
}

std::array<int, 3> EqEditModel::SubCompanions(int k)
{
    // There is no range check. k 0..4 gives slots 5..19; k 4, for example, gives 17, 18 and 19.
    return {kSubVisible + 3 * k, kSubVisible + 1 + 3 * k, kSubVisible + 2 + 3 * k};
}

int EqEditModel::SubSlotOf(int slot)
{
    // Slot 11 gives (11-5)/3 = 2. A negative slot, or one whose k reaches kSubSlotCount, gives -1.
    const int k = slot < kSubVisible ? slot : (slot - kSubVisible) / 3;
    return slot >= 0 && k < kSubSlotCount ? k : -1;
}

std::array<int, 4> EqEditModel::SubSlotCodes(int k) const
{
    // Band clamps k, so an out-of-range k reads an end slot's type.
    std::array<int, 4> codes{Band(k).type, 0, 0, 0};
    const std::array<int, 3> companions = SubCompanions(k);
    for (size_t i = 0; i < companions.size(); ++i) {
        codes[i + 1] = Band(companions[i]).type;
    }
    return codes;
}

void EqEditModel::Load(int count, int maxType)
{
    // Slots beyond kSlots are never read. On the Sub, slot i reads stage SubStageOfSlot(i), so
    // slot 1 reads stage 4 and slot 5 reads stage 1.
    for (int i = 0; i < std::min(count, kSlots); ++i) {
        const EqBand stored = LoadKindBand(kind_, IsSub() ? SubStageOfSlot(i) : i);
        EqEditBand& band = bands_[static_cast<size_t>(i)];
        // The previous record truncates the frequency (99.6 becomes 99). That is why the frequency
        // below is copied only when one was stored; otherwise the slot keeps its unrounded value.
        const EqBand previous{static_cast<double>(band.gain), static_cast<int>(band.freq),
                              static_cast<double>(band.q), band.type};
        const EqBand b = ClampLoadedBand(stored, previous, maxType);
        band.type = b.type;
        band.gain = static_cast<float>(b.gain);
        if (stored.freq != 0) {
            band.freq = static_cast<float>(b.freq);
        }
        band.q = static_cast<float>(b.q);
    }
}

EqBand EqEditModel::Record(int slot) const
{
    return ToRecord(Band(slot));
}

bool EqEditModel::Write(int slot) const
{
    if (!Valid(slot)) {
        return false;
    }
    if (!IsSub()) {
        // Other kinds write one slot through SetEqBand, which returns false for an unknown kind or
        // a band beyond the region.
        const EqBand b = Record(slot);
        return SetEqBand(kind_, slot, b.type, b.gain, b.freq, b.q);
    }
    // A Sub slot is written whole: its shown band and the three stages behind it.
    const int k = SubSlotOf(slot);
    if (k < 0) {
        return false;
    }
    // Any slot of a Sub group writes the whole group: slot 12 gives k 2 and writes slots 2, 11, 12
    // and 13.
    std::array<EqBand, kStagesPerSubSlot> stages;
    stages[0] = Record(k);
    const std::array<int, 3> companions = SubCompanions(k);
    for (size_t i = 0; i < companions.size(); ++i) {
        stages[i + 1] = Record(companions[i]);
    }
    return WriteSubSlot(k, stages);
}

std::vector<EqBand> ReadEditableEqBands(int pageKind)
{
    // A bad page kind gives 0, so the loop is skipped and the list is empty.
    const int count = EqEditableBandCount(pageKind);
    std::vector<EqBand> bands;
    bands.reserve(static_cast<size_t>(std::max(count, 0)));
    // On the Sub a slot is shown by its first stage.
    const int stride = pageKind == EQ_KIND_SUB ? kStagesPerSubSlot : 1;
    // With five editable bands, for example, the Sub reads stages 0, 4, 8, 12 and 16.
    for (int i = 0; i < count; ++i) {
        bands.push_back(LoadKindBand(pageKind, stride * i));
    }
    return bands;
}

bool WriteEditableEqBands(int pageKind, const std::vector<EqBand>& bands)
{
    const int count = EqEditableBandCount(pageKind);
    // Fewer bands than the page has is allowed, and the rest stay as stored. An empty list on a
    // valid kind returns true having written nothing.
    if (count <= 0 || static_cast<int>(bands.size()) > count) {
        return false;
    }
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const EqBand& b = bands[i];
        const int band = static_cast<int>(i);
        if (pageKind == EQ_KIND_SUB) {
            // The writers' results are not checked; once the size test passes, the result is true.
            SetSubSlotType(band, b.type, b.gain, b.freq, b.q);
        } else {
            SetEqBand(pageKind, band, b.type, b.gain, b.freq, b.q);
        }
    }
    return true;
}
