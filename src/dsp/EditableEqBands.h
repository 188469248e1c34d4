#pragma once
// An equaliser's bands as its page shows and edits them.
//
// EqEditModel is the record of the EQ being edited: the band slots of the EQ panel and the
// band list (both are views of it), each edit passing the band rules (EqBandRules.h), and, on
// the Sub, the layout of its five slots: slot k is shown by its first stage (panel slot k),
// the three stages behind it (stages 4k+1..4k+3) are panel slots SubCompanions(k) and follow
// the shown band's frequency and Q. It loads from and writes to the band memory.
//
// ReadEditableEqBands and WriteEditableEqBands take or give a whole EQ at once (filter files).

#include "model/EqBandRecord.h"

#include <array>
#include <vector>

// One band slot as an editor keeps it: the values and the limits of a drag.
struct EqEditBand
{
    int index = 0; // the slot number
    int type = EQ_TYPE_PEQ;
    float freq = 100.0f;
    float gain = 0.0f;
    float q = 1.0f;
    float freqMin = 20.0f;
    float freqMax = 20000.0f;
    float gainMin = -15.0f;
    float gainMax = 15.0f;
};

class EqEditModel
{
public:
    static constexpr int kSlots = 40;
    static constexpr int kSubVisible = 5;

    EqEditModel();

    // The EQ of a page kind (EqPanelKind); the Sub's slots when it is EQ_KIND_SUB.
    void SetKind(int kind) { kind_ = kind; }
    int Kind() const { return kind_; }
    bool IsSub() const;
    // Slots in use and their default layout: 4 (HP, PEQ, PEQ, LP at Q 0.707), 7, 10, 15, 20
    // or 24 bands at their default frequencies, PEQ at Q 1.41; every slot in use at 0 dB.
    void SetBandCount(int n);
    int BandCount() const { return bandCount_; }
    // Slots with a marker and a list row: 5 on the Sub, else BandCount.
    int VisibleCount() const;

    const EqEditBand& Band(int slot) const;
    // A record put as given, without the rules (a test's or a picture's setting).
    void Put(int slot, const EqEditBand& band);

    // The edits. Each passes the band rules; an edit of a shown Sub slot hands its frequency
    // and Q to the three stages behind it, at 0 dB.
    // Choosing a type (ChooseBandType: PEQ Q 1.41; LP, HP, LS, HS gain 0 and Q 0.7).
    void SetType(int slot, int type);
    // Gain 0 for a pass type, otherwise limited to -15..+15 dB.
    void SetGain(int slot, double gainDb);
    // A Q of (almost) 0 or not a number is ignored; otherwise limited to the type's range.
    void SetQ(int slot, double q);
    // A frequency of 0 is ignored; otherwise limited to 20..20000 Hz.
    void SetFreq(int slot, double freqHz);
    // Frequency, gain and Q as a drag or a key leaves them: the gain 0 for a pass type and
    // otherwise within the slot's gain limits, the Q within its type's range, the frequency
    // within the slot's frequency limits.
    void Move(int slot, double freqHz, double gainDb, double q);
    // A user type (0..5) on a Sub slot sets its four stage codes (SubUserTypeStages) at 0 dB;
    // elsewhere it is SetType.
    void SetUserType(int slot, int type);
    // A crossover kind on Sub slot 0..4, on the side of the slot's present type.
    void SetCrossover(int slot, int kind);

    // The user type (0..5) a slot shows: a crossover stage of a Sub slot as LP or HP; -1 for a
    // stage code anywhere else.
    int ShownType(int slot) const;
    // The Sub's stage (0..19) of a panel slot (0..19), and the panel slots of the three stages
    // behind shown slot k.
    static int SubStageOfSlot(int slot);
    static std::array<int, 3> SubCompanions(int k);
    // The four stage codes of Sub slot k.
    std::array<int, 4> SubSlotCodes(int k) const;
    // The slot a Sub panel slot belongs to (0..4), -1 for none.
    static int SubSlotOf(int slot);

    // Bands 0..count-1 from the band memory (ClampLoadedBand: a stored type above maxType is
    // OFF). On the Sub, slot k reads stage 4k and SubCompanions(k) stages 4k+1..4k+3.
    void Load(int count, int maxType);
    // A slot as a band record (frequency rounded to whole Hz).
    EqBand Record(int slot) const;
    // Writes a slot through the EQ's member of the SetEqBand family; on the Sub the whole slot
    // of four stages it belongs to. Returns false for a bad slot or kind.
    bool Write(int slot) const;

private:
    bool Valid(int slot) const { return slot >= 0 && slot < kSlots; }
    void Follow(int slot);
    void SetStages(int slot, const std::array<int, 4>& codes);

    std::array<EqEditBand, kSlots> bands_{};
    int bandCount_ = 10;
    int kind_ = 0;
};

// The bands from the band memory; empty for a bad page kind.
std::vector<EqBand> ReadEditableEqBands(int pageKind);

// Writes bands 0..size-1 through the equaliser's band writer, each band once. On the Sub a
// band sets its slot's user type (a pass type builds the slot's default crossover). Returns
// false, writing nothing, for a bad page kind or more bands than the page has.
bool WriteEditableEqBands(int pageKind, const std::vector<EqBand>& bands);
