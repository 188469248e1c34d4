#include "history/AbListening.h"

#include <utility>

void AbListening::Begin(std::optional<SettingSnapshot> b)
{
    active_ = true;
    hearing_ = AbSide::A;
    other_ = b ? *b : CaptureSetting();
    otherHistory_.reset();
}

RestoreResult AbListening::Switch(EditHistory* history)
{
    if (!active_) {
        return {};
    }
    if (history) {
        // What was changed but not yet recorded belongs to the side being left.
        history->Flush();
    }
    SettingSnapshot leaving = CaptureSetting();
    const RestoreResult written = RestoreSetting(other_);
    other_ = leaving;
    hearing_ = hearing_ == AbSide::A ? AbSide::B : AbSide::A;
    if (history) {
        // A side heard again takes back its history, whose base is what the side held when it
        // was left: the present setting now. B heard for the first time starts one of its own,
        // with the same limits.
        if (!otherHistory_) {
            otherHistory_.emplace(*history);
            otherHistory_->Clear();
        }
        std::swap(*history, *otherHistory_);
    }
    return written;
}

void AbListening::End()
{
    active_ = false;
    hearing_ = AbSide::A;
    otherHistory_.reset();
}
