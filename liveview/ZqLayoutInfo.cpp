/*
 * Compares two layouts over all six stored fields, cell order included; the header's operator==
 * negates this result.
 */
#include "ZqLayoutInfo.h"

bool ZqLayoutInfo::operator!=(const ZqLayoutInfo &other) const
{
    return m_nLayoutId != other.m_nLayoutId || m_objLayoutName != other.m_objLayoutName
        || m_nPollingTime != other.m_nPollingTime || m_nLayoutMode != other.m_nLayoutMode
        || m_objLayoutNote != other.m_objLayoutNote || m_objCells != other.m_objCells;
}
