#include "remote/SettingsWatcher.h"

#include "remote/RemoteApi.h"
#include "remote/RemoteSettings.h"

SettingsWatcher::SettingsWatcher(Publish publish) : publish_(std::move(publish)) {}

void SettingsWatcher::Tick(std::chrono::steady_clock::time_point now, bool connected)
{
    std::vector<std::pair<std::string, std::string>> snapshot = SettingsSnapshot();
    std::string changes;
    for (size_t i = 0; i < snapshot.size(); ++i) {
        if (i < last_.size() && last_[i] == snapshot[i]) {
            continue;
        }
        // Names are the catalogue's own (letters, digits, '.', '-'): no quoting needed.
        changes +=
            (changes.empty() ? "\"" : ",\"") + snapshot[i].first + "\":" + snapshot[i].second;
    }
    const bool first = last_.empty();
    last_ = std::move(snapshot);
    if (!changes.empty() && !first) {
        publish_("{\"type\":\"settings\",\"values\":{" + changes + "}}");
    }
    // The status without its levels: they change all the time and go out on their own.
    std::string status = RemoteStatusJson(connected);
    status = status.substr(0, status.find(",\"levels\""));
    if (status != lastStatus_) {
        lastStatus_ = status;
        publish_("{\"type\":\"status\"," + status.substr(1) + "}");
    }
    if (now >= nextLevels_) {
        nextLevels_ = now + kLevelsPeriod;
        publish_("{\"type\":\"levels\"," + RemoteLevelsJson().substr(1));
    }
}
