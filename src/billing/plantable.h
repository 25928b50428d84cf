#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace bw {

// One tariff plan: the five pieces of its definition line, split at every "," and kept as
// stored (a piece after the first keeps the blank that followed the comma, " 250").
struct PlanRecord
{
    std::array<QString, 5> fields;

    const QString &PlanName() const { return fields[0]; }
    const QString &PlanCharge() const { return fields[1]; }
    const QString &BandWidthLimit() const { return fields[2]; }
    const QString &RsPerMB() const { return fields[3]; }
    const QString &NightUnlimited() const { return fields[4]; }

    // A piece read as a number (surrounding blanks allowed); nullopt when it is no number.
    std::optional<double> number(int field) const;

    static PlanRecord fromLine(const QString &definitionLine);
};

// One item of the plan list: its text and the table slot it stands for.
struct PlanListItem
{
    QString text;
    int slot = -1;
};

// The fixed plan table: 101 slots, 0..29 filled from the definition lines, the rest empty.
class PlanTable final
{
public:
    static constexpr int SlotCount = 101;
    static constexpr int CustomPlanSlot = 29;

    // The 30 definition lines, in slot order.
    static const QStringList &definitionLines();

    PlanTable() { load(); }

    // Rebuilds every slot from the definition lines (custom values are reset).
    void load();

    // The record of a slot; nullopt for an empty slot or a slot number outside 0..100.
    std::optional<PlanRecord> record(int slot) const;
    bool isValidSlot(int slot) const { return slot >= 0 && slot < SlotCount; }

    // Puts the custom plan values into the record of `slot` (fields 1 to 3, as numbers);
    // false when the slot is out of range or empty.
    bool setCustomValues(int slot, double planCharge, double bandWidthLimit, double rsPerMB);
    // Sets one field of a filled slot to the text of a number.
    bool setNumber(int slot, int field, double value);

    // The plan list's items: one per filled slot, sorted by item text, each carrying its slot.
    QList<PlanListItem> listItems() const;

private:
    std::array<std::optional<PlanRecord>, SlotCount> m_slots;
};

// `value` preceded by as many blanks as make it at least `width` characters long.
QString PadLeft(const QString &value, int width);

// The plan list's text of one record: the charge right-aligned in five characters, " - " and
// the name as stored; the custom row (charge 0) shows its trimmed name only.
QString planItemText(const PlanRecord &record);

// The list index stored under "Plan3" as it is applied: an index outside -1..itemCount-1, or
// text that is no whole number, becomes -1 (no selection).
int storedPlanIndex(const QString &stored, int itemCount);

// The text of a number as a plan value shows it once the user typed it (the custom row):
// the shortest form, as the plain value would print.
QString planNumberText(double value);

} // namespace bw
