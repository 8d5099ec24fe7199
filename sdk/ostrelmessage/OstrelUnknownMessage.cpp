/*
 * Builds the table for messages of unlisted classes; both fields are Envelope, so the codecs
 * handle the name and raw bytes themselves.
 */
#include "OstrelUnknownMessage.h"

const quor::ClassInfo &OstrelUnknownMessage::staticClassInfo()
{
    using S = OstrelUnknownMessage;
    static const quor::ClassInfo info = quor::makeClass<S>("OstrelUnknownMessage",
        &OstrelMessage::staticClassInfo(), quor::ClassKind::Notify, "", "",
        { QUOR_FIELD("class_name", m_className, quor::Envelope),
            QUOR_FIELD("raw_fields", m_rawFields, quor::Envelope) });
    return info;
}
