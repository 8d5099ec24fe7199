#pragma once

#include "QuorObject.h"

#include <string>

// Base of every request, response and notify message. The command word
// tells the platform which operation a generic request means; requests whose
// table row names one carry it from construction.
class OstrelMessage : public QuorObject
{
public:
    static const quor::ClassInfo &staticClassInfo();
    const quor::ClassInfo &classInfo() const override { return staticClassInfo(); }

    void setCmd(const std::string &cmd) { m_cmd = cmd; }
    const std::string &getCmd() const { return m_cmd; }

    // A copy of the same class; the caller owns it.
    OstrelMessage *clone() const { return static_cast<OstrelMessage *>(cloneObject()); }

private:
    std::string m_cmd;
};

class OstrelRequestMessage : public OstrelMessage
{
public:
    static const quor::ClassInfo &staticClassInfo();
    const quor::ClassInfo &classInfo() const override { return staticClassInfo(); }
};

class OstrelResponseMessage : public OstrelMessage
{
public:
    static const quor::ClassInfo &staticClassInfo();
    const quor::ClassInfo &classInfo() const override { return staticClassInfo(); }

    // The platform's result code of the operation; 0 is success.
    int getCode() const { return m_code; }
    void setCode(int code) { m_code = code; }

private:
    int32_t m_code = 0;
};
