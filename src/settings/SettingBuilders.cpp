/*
 * Builds catalogue entries. Add stores each setting and indexes it by name, and the helpers make
 * number, switch and choice settings. Each helper wraps its range with Fixed, so a setting's range
 * is always a callable that an area file may replace, as the master volumes do. The cell forms add
 * a storage map and getters that read ParamStore, taking range, unit and text from the model's
 * range table.
 */
#include "settings/SettingBuilders.h"

#include "model/CellRanges.h"
#include "model/ParamStore.h"

Setting& SettingCatalogueBuilder::Add(Setting s)
{
    // The index recorded is the new setting's position; a repeated name points byName at the later
    // one. The returned reference lasts only until the next Add, because push_back may reallocate.
    byName[s.name] = settings.size();
    settings.push_back(std::move(s));
    return settings.back();
}

int DecimalsOf(double step)
{
    int decimals = 0;
    // Finds the fewest decimals that make step times 10^d whole, stopping at 3. For 0.25: 0.25 and
    // 2.5 are not whole, but 25 is, so the result is 2.
    while (decimals < 3 && std::fabs(step * std::pow(10.0, decimals) -
                                     std::round(step * std::pow(10.0, decimals))) > 1e-9) {
        ++decimals;
    }
    return decimals;
}

SettingStorage InCell(int cell, double scale, double offset)
{
    return {SettingPlace::Cell, cell, scale, offset, true};
}

SettingRange CellSettingRange(int cell, int scale)
{
    const CellRange* r = FindCellRange(cell);
    // The minimum, maximum and step are all divided by scale, and the decimals follow the divided
    // step.
    const double step = r->step / scale;
    return Range(r->min / scale, r->max / scale, step, DecimalsOf(step));
}

Setting NumberSetting(std::string name, std::string page, std::string unit, SettingRange range,
                      std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply)
{
    Setting s;
    s.name = std::move(name);
    s.page = std::move(page);
    s.unit = std::move(unit);
    // The kind is Real only when the range prints decimals, so ParseAssignment refuses fractions
    // for every other kind.
    s.kind = range.decimals > 0 ? SettingKind::Real : SettingKind::Int;
    s.range = Fixed(range);
    s.get = std::move(get);
    s.apply = std::move(apply);
    return s;
}

Setting CellNumber(std::string name, std::string page, int cell,
                   std::function<void(const SettingValue&)> apply)
{
    const SettingRange range = CellSettingRange(cell);
    Setting s = NumberSetting(
        std::move(name), std::move(page), CellUnit(FindCellRange(cell)->kind), range,
        [cell, decimals = range.decimals] {
            // Float cells are rounded to the range's decimals; with decimals 1, a stored 2.3500001
            // reads as 2.4.
            if (!IsFloatCell(cell)) {
                return Number(ParamStore.GetInt(cell));
            }
            const double scale = std::pow(10.0, decimals);
            return Number(std::round(static_cast<double>(ParamStore.GetFloat(cell)) * scale) /
                          scale);
        },
        std::move(apply));
    s.storage = InCell(cell);
    s.rangeText = [cell] { return CellRangeText(*FindCellRange(cell)); };
    return s;
}

Setting SwitchSetting(std::string name, std::string page, std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply)
{
    Setting s;
    s.name = std::move(name);
    s.page = std::move(page);
    s.kind = SettingKind::Switch;
    s.choices = {"off", "on"};
    s.range = Fixed(Range(0, 1));
    s.get = std::move(get);
    s.apply = std::move(apply);
    return s;
}

Setting CellSwitch(std::string name, std::string page, int cell, bool inverted,
                   std::function<void(const SettingValue&)> apply)
{
    Setting s = SwitchSetting(
        std::move(name), std::move(page),
        [cell, inverted] {
            // When inverted, a zero cell reads as "on", matching the storage map stored = 1 -
            // shown.
            const bool set = ParamStore.GetInt(cell) != 0;
            return Number(set != inverted ? 1.0 : 0.0);
        },
        std::move(apply));
    s.storage = inverted ? InCell(cell, -1.0, 1.0) : InCell(cell);
    return s;
}

Setting ChoiceSetting(std::string name, std::string page, std::vector<std::string> choices,
                      std::function<SettingValue()> get,
                      std::function<void(const SettingValue&)> apply)
{
    Setting s;
    s.name = std::move(name);
    s.page = std::move(page);
    s.kind = SettingKind::Choice;
    // The range is 0 to count - 1 in whole steps, so an empty choice list gives a maximum of -1.
    s.range = Fixed(Range(0, static_cast<double>(choices.size()) - 1));
    s.choices = std::move(choices);
    s.get = std::move(get);
    s.apply = std::move(apply);
    return s;
}
