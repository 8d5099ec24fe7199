#pragma once

#include "OstrelMessage.h"

// A message whose class name was received but is not in the tables. It keeps
// the name and the received field map (as its CBOR bytes), so it can be
// logged, compared and sent on unchanged; getClassName() returns the
// received name.
class OstrelUnknownMessage : public OstrelMessage
{
public:
    static const quor::ClassInfo &staticClassInfo();
    const quor::ClassInfo &classInfo() const override { return staticClassInfo(); }

    std::string getClassName() const override { return m_className; }
    bool IsType(const std::string &className) const override
    {
        return className == m_className || OstrelMessage::IsType(className);
    }

    void setClassName(const std::string &className) { m_className = className; }
    // The "f" map of the wire form as one encoded CBOR map.
    const std::string &rawFields() const { return m_rawFields; }
    void setRawFields(const std::string &cborMap) { m_rawFields = cborMap; }

private:
    std::string m_className;
    std::string m_rawFields;
};
