#include "app/CCodeData.h"

std::string CCodeData::ToString() const {
    // A copy carries "ext_data", so that the record itself never holds a stale one.
    CqJsonCpp record(*this);
    record.SetObject(L"ext_data", m_ext);
    return record.CqJsonCpp::ToString();
}
