/*
 * Builds the field tables of the three hand-written message bases, each linked to its parent's
 * table. Function-local statics give every class one table with a fixed address.
 */
#include "OstrelMessage.h"

// The Envelope flag keeps cmd out of the field loops; the encoders write it as "m".
const quor::ClassInfo &OstrelMessage::staticClassInfo()
{
    using S = OstrelMessage;
    static const quor::ClassInfo info = quor::makeClass<S>("OstrelMessage", &QuorObject::staticClassInfo(),
        quor::ClassKind::Message, "", "", { QUOR_FIELD("cmd", m_cmd, quor::Envelope) });
    return info;
}

const quor::ClassInfo &OstrelRequestMessage::staticClassInfo()
{
    using S = OstrelRequestMessage;
    static const quor::ClassInfo info = quor::makeClass<S>(
        "OstrelRequestMessage", &OstrelMessage::staticClassInfo(), quor::ClassKind::Request, "", "", {});
    return info;
}

const quor::ClassInfo &OstrelResponseMessage::staticClassInfo()
{
    using S = OstrelResponseMessage;
    // code has no flags, so it travels among the ordinary fields.
    static const quor::ClassInfo info
        = quor::makeClass<S>("OstrelResponseMessage", &OstrelMessage::staticClassInfo(),
            quor::ClassKind::Response, "", "", { QUOR_FIELD("code", m_code, quor::NoFlags) });
    return info;
}
