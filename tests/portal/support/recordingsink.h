#pragma once

#include "checkfields.h"
#include "grabbingsink.h"

#include <QString>

namespace bw::test {

// Stands in for the main window: counts GrabbingFinished calls and keeps the rows and month key
// it would have built the report from.
class RecordingSink final : public GrabbingSink
{
public:
    explicit RecordingSink(const CheckFields *fields = nullptr)
        : m_fields(fields)
    {}
    void GrabbingFinished() override
    {
        ++calls;
        if (m_fields) {
            rows = m_fields->mstrRows;
            monthKey = m_fields->mstrMonthKey;
        }
    }

    int calls = 0;
    QString rows;
    QString monthKey;

private:
    const CheckFields *m_fields;
};

} // namespace bw::test
