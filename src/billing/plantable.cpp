/*
 * Holds the built-in tariff plans and turns them into plan-list items. PlanTable fills its first
 * slots from the fixed definition lines through PlanRecord::fromLine. It lets a filled slot's
 * numbers be overwritten as text, and it sorts one item per filled slot for the list. Free
 * functions format an item's text, pad it, read back a stored list index and print plan numbers.
 */
#include "plantable.h"

#include "numberformat.h"

#include <algorithm>

namespace bw {

std::optional<double> PlanRecord::number(int field) const
{
    // A field index outside the array reads as no number and is never indexed.
    if (field < 0 || field >= int(fields.size()))
        return std::nullopt;
    bool ok = false;
    // Pieces keep the blank after their comma, so they are trimmed before parsing.
    const double value = fields[field].trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

PlanRecord PlanRecord::fromLine(const QString &definitionLine)
{
    PlanRecord record;
    // Pieces past the fifth are dropped and missing ones stay empty: "BBG 250, 250, 1024, 0.3, 0"
    // gives "BBG 250", " 250", " 1024", " 0.3" and " 0".
    const QStringList pieces = definitionLine.split(QLatin1Char(','));
    for (int i = 0; i < int(record.fields.size()) && i < pieces.size(); ++i)
        record.fields[i] = pieces[i];
    return record;
}

const QStringList &PlanTable::definitionLines()
{
    // Slot order is line order; the last line is the custom row, and its index must stay equal to
    // CustomPlanSlot (29).
    static const QStringList lines = {
        QStringLiteral("BBG 250, 250, 1024, 0.3, 0"),
        QStringLiteral("BBG Combo 299, 299, 1024, 0.2, 0"),
        QStringLiteral("BB Home UL 499, 499, -1, 0, 0"),
        QStringLiteral("BBG FN Combo 500, 500, 1536, 0.2, 1"),
        QStringLiteral("BBG FN Combo 599, 599, 4096, 0.2, 1"),
        QStringLiteral("BBG FN Combo 600, 600, 2560, 0.2, 1"),
        QStringLiteral("BB Home Combo UL 625, 625, -1, 0, 0"),
        QStringLiteral("BBG 700, 700, 4096, 0.2, 0"),
        QStringLiteral("BB Home UL 750, 750, -1, 0, 0"),
        QStringLiteral("BB Home Combo UL 750, 750, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 850, 850, -1, 0, 0"),
        QStringLiteral("BB Home Combo ULD 900, 900, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 1000, 1000, -1, 0, 0"),
        QStringLiteral("BBG Combo 1111, 1111, 15360, 0.1, 0"),
        QStringLiteral("BBG Combo ULD 1350, 1350, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 1700, 1700, -1, 0, 0"),
        QStringLiteral("BBG ULD 2150, 2150, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 2150, 2150, -1, 0, 0"),
        QStringLiteral("BBG Speed Combo 2799, 2799, 61440, 0.1, 0"),
        QStringLiteral("BBG ULD 3300, 3300, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 3300, 3300, -1, 0, 0"),
        QStringLiteral("BBG Super Speed Combo 4999, 4999, 128000, 0.1, 0"),
        QStringLiteral("BBG ULD 6000, 6000, -1, 0, 0"),
        QStringLiteral("BBG Combo ULD 6000, 6000, -1, 0, 0"),
        QStringLiteral("BBG Super Speed Combo 6999, 6999, 256000, 0.1, 0"),
        QStringLiteral("BBG UL 9000, 9000, -1, 0, 0"),
        QStringLiteral("BBG Combo UL 9000, 9000, -1, 0, 0"),
        QStringLiteral("BBG UL 15000, 15000, -1, 0, 0"),
        QStringLiteral("BBG Combo UL 15000, 15000, -1, 0, 0"),
        QStringLiteral("Custom/User entered, 0, 0, 0, 0"),
    };
    return lines;
}

void PlanTable::load()
{
    // Clearing first leaves the slots past the definition lines empty and drops values written by
    // setNumber.
    m_slots.fill(std::nullopt);
    const QStringList &lines = definitionLines();
    for (int slot = 0; slot < lines.size(); ++slot)
        m_slots[slot] = PlanRecord::fromLine(lines[slot]);
}

std::optional<PlanRecord> PlanTable::record(int slot) const
{
    if (!isValidSlot(slot))
        return std::nullopt;
    // Returns the record by value, so changing the result leaves the table as it was; an empty
    // slot comes back as nullopt.
    return m_slots[slot];
}

bool PlanTable::setNumber(int slot, int field, double value)
{
    // Only the five fields of a filled slot can be written; the value is stored as its shortest
    // text, so 250.0 becomes "250", without the leading blank of the definition lines.
    if (!isValidSlot(slot) || !m_slots[slot] || field < 0 || field >= 5)
        return false;
    m_slots[slot]->fields[field] = planNumberText(value);
    return true;
}

bool PlanTable::setCustomValues(int slot, double planCharge, double bandWidthLimit, double rsPerMB)
{
    // All three calls pass the same slot check and fields 1..3 are always in range, so either
    // every field is written or none is.
    return setNumber(slot, 1, planCharge) && setNumber(slot, 2, bandWidthLimit) &&
           setNumber(slot, 3, rsPerMB);
}

QList<PlanListItem> PlanTable::listItems() const
{
    QList<PlanListItem> items;
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (m_slots[slot])
            items.append({planItemText(*m_slots[slot]), slot});
    }
    // A sorted list orders its texts without regard to case; equal texts keep their order.
    std::stable_sort(items.begin(), items.end(), [](const PlanListItem &a, const PlanListItem &b) {
        // Items are compared by their shown text. PadLeft's leading blanks sort before digits, so
        // "  250" comes before " 1000", and charges of up to five digits fall in charge order. The
        // custom row's name, starting with a letter, sorts after them.
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    return items;
}

QString PadLeft(const QString &value, int width)
{
    if (value.size() >= width)
        return value;
    return QString(width - value.size(), QLatin1Char(' ')) + value;
}

QString planItemText(const PlanRecord &record)
{
    const std::optional<double> charge = record.number(1);
    // A charge of 0, or one that is no number, shows the trimmed name alone; the custom row has
    // charge 0 until setCustomValues writes another.
    if (charge && *charge != 0.0)
        return PadLeft(record.PlanCharge().trimmed(), 5) + QStringLiteral(" - ") +
               record.PlanName();
    return record.PlanName().trimmed();
}

int storedPlanIndex(const QString &stored, int itemCount)
{
    bool ok = false;
    // With 30 items, "29" stays 29, "-1" stays -1, and "30" or "abc" become -1.
    const int index = stored.trimmed().toInt(&ok);
    if (!ok || index < -1 || index >= itemCount)
        return -1;
    return index;
}

QString planNumberText(double value)
{
    // The same shortest form as numberText, so 0.2 reads "0.2" and 1024 reads "1024".
    return numberText(value);
}

} // namespace bw
