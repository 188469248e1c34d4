/*
 * Answers the /api/v1/ requests on the owner's thread. Handle strips the prefix and picks
 * Settings, OneSetting, Mode, Status or the catalogue by the rest of the path; each checks the
 * method and the body. Settings and mode changes go through the RemoteHost: ApplyEdit then Changed
 * for settings, and RecallMode or StoreMode then Changed for modes. The status and level objects
 * are built from the link's global state, and every JSON text leaves through Dump.
 */
#include "remote/RemoteApi.h"

#include "link/LinkState.h"
#include "model/CmdVersion.h"
#include "remote/RemoteSettings.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kApi = "/api/v1/";

// No indentation. Invalid UTF-8 is replaced instead of throwing during the dump.
std::string Dump(const Json& json)
{
    // Texts from the processor (mode names) may hold bytes that are no UTF-8.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

RemoteResponse Ok(std::string body)
{
    RemoteResponse r;
    r.body = std::move(body);
    return r;
}

// A 405 answer carries an Allow header that lists the permitted methods.
RemoteResponse NotAllowed(const char* allow)
{
    RemoteResponse r = RemoteError(405, "method not allowed here");
    r.headers.emplace_back("Allow", allow);
    return r;
}

Json LevelsObject()
{
    // Entries 0..9 of one snapshot form the levels array, and entry 14 is sent as a signed 8-bit
    // number.
    const auto block = g_StatusBlock.Snapshot();
    Json levels = Json::array();
    for (size_t i = 0; i < 10; ++i) {
        levels.push_back(block[i]);
    }
    Json out = Json::object();
    out["levels"] = levels;
    out["musicLevel"] = static_cast<int8_t>(block[14]);
    return out;
}

} // namespace

RemoteResponse RemoteError(int status, const std::string& text)
{
    RemoteResponse r;
    r.status = status;
    // The text goes through the JSON encoder, so quotes and control characters in it are escaped.
    r.body = Dump(Json{{"error", text}});
    return r;
}

std::string RemoteLevelsJson()
{
    return Dump(LevelsObject());
}

std::string RemoteStatusJson(bool connected)
{
    Json out = Json::object();
    out["connected"] = connected;
    out["model"] = g_szModel.Utf8();
    out["controllerVersion"] = g_szMcuVer.Utf8();
    out["dspVersion"] = g_szDspVer.Utf8();
    out["commandSetVersion"] = g_nCmdVersion.load();
    // The stored mode is zero-based and the API counts from 1.
    out["mode"] = g_nCurMode.load() + 1;
    Json names = Json::array();
    for (const LinkText& name : g_szModeName) {
        names.push_back(name.Utf8());
    }
    out["modeNames"] = names;
    const Json levels = LevelsObject();
    // The level fields are merged into the top level of the status object, not nested.
    for (const auto& [key, value] : levels.items()) {
        out[key] = value;
    }
    return Dump(out);
}

RemoteApi::RemoteApi(RemoteHost& host) : host_(host) {}

RemoteResponse RemoteApi::Handle(const RemoteRequest& request)
{
    const std::string& path = request.path;
    // rfind at position 0 is a prefix test. Any path outside /api/v1/ gets 404.
    if (path.rfind(kApi, 0) != 0) {
        return RemoteError(404, "no such resource");
    }
    const std::string rest = path.substr(std::char_traits<char>::length(kApi));
    if (rest == "settings") {
        return Settings(request);
    }
    if (rest.rfind("settings/", 0) == 0) {
        // Nine is the length of "settings/". For example, "settings/mic.volume" passes
        // "mic.volume".
        return OneSetting(request, rest.substr(9));
    }
    if (rest == "mode") {
        return Mode(request);
    }
    if (rest == "status") {
        return Status(request);
    }
    if (rest == "catalogue") {
        return request.method == "GET" ? Ok(CatalogueJson()) : NotAllowed("GET");
    }
    return RemoteError(404, "no such resource");
}

RemoteResponse RemoteApi::Settings(const RemoteRequest& request)
{
    if (request.method == "GET") {
        return Ok(AllSettingsJson());
    }
    if (request.method != "PUT") {
        return NotAllowed("GET, PUT");
    }
    // The whole body is checked before anything changes. On an error the answer is 400 and nothing
    // is applied.
    const SettingsEdit edit = CheckSettingsJson(request.body);
    if (!edit.error.empty()) {
        return RemoteError(400, edit.error);
    }
    // All the checked edits run as one ApplyEdit call, and views are told once.
    host_.ApplyEdit(edit.apply);
    host_.Changed();
    // The values as they are now, so a relative change tells where it ended.
    Json values = Json::object();
    for (const std::string& name : edit.names) {
        // Each setting named in the request is read back and parsed again. A name that no longer
        // reads gives null.
        values[name] = Json::parse(SettingJson(name).value_or("null"));
    }
    return Ok(Dump(values));
}

RemoteResponse RemoteApi::OneSetting(const RemoteRequest& request, const std::string& name)
{
    if (request.method != "GET") {
        return NotAllowed("GET");
    }
    const std::optional<std::string> value = SettingJson(name);
    if (!value) {
        return RemoteError(404, name + ": no such setting");
    }
    Json out = Json::object();
    out[name] = Json::parse(*value);
    return Ok(Dump(out));
}

RemoteResponse RemoteApi::Mode(const RemoteRequest& request)
{
    if (request.method != "POST") {
        return NotAllowed("POST");
    }
    // Parsing without exceptions: invalid JSON gives a discarded value instead of throwing.
    const Json body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        return RemoteError(400, "the body must be a JSON object {\"action\", \"mode\"}");
    }
    const auto action = body.find("action");
    const auto mode = body.find("mode");
    if (action == body.end() || !action->is_string() ||
        (*action != "recall" && *action != "store")) {
        return RemoteError(400, "action: \"recall\" or \"store\"");
    }
    // The mode must be a JSON integer: 2.0 or "2" is refused with 400.
    if (mode == body.end() || !mode->is_number_integer() || *mode < 1 || *mode > 4) {
        return RemoteError(400, "mode: a whole number 1..4");
    }
    // The processor check comes after the body checks, so a bad body gets 400 even with nothing
    // connected.
    if (!host_.Connected()) {
        return RemoteError(409, "no processor is connected");
    }
    const int index = mode->get<int>() - 1;
    const std::string why = *action == "recall" ? host_.RecallMode(index) : host_.StoreMode(index);
    if (!why.empty()) {
        // The host's reason for a failed recall or store goes back as 502.
        return RemoteError(502, why);
    }
    host_.Changed();
    // The answer repeats the action and the mode in the API's 1..4 count.
    return Ok(Dump(Json{{"action", *action}, {"mode", index + 1}}));
}

RemoteResponse RemoteApi::Status(const RemoteRequest& request)
{
    if (request.method != "GET") {
        return NotAllowed("GET");
    }
    return Ok(RemoteStatusJson(host_.Connected()));
}
