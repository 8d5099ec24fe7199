#pragma once

#include "QuorMeta.h"

#include <QMetaType>

#include <string>

// Base of every generated record, structure and message class. The class
// description (classInfo) gives the exact class name, the base chain and the
// fields, so copying, comparing and printing work through a base pointer.
class QuorObject
{
public:
    virtual ~QuorObject();

    static const quor::ClassInfo &staticClassInfo();
    virtual const quor::ClassInfo &classInfo() const { return staticClassInfo(); }

    // The exact class name, e.g. "OstrelAlarmNotifyMessage".
    virtual std::string getClassName() const;
    // True for the class's own name and for the name of each of its bases.
    virtual bool IsType(const std::string &className) const;

    // A one-line text of every field for the log; secret fields (passwords,
    // keys) show as "***". Always returns 0.
    int toString(std::string &text) const;

    // Same class and equal fields.
    bool equals(const QuorObject &other) const;
    // Plain assignment through base references; false (nothing changed) when
    // the classes differ.
    bool assignFrom(const QuorObject &other);
    // A copy of the same class; the caller owns it.
    QuorObject *cloneObject() const;

protected:
    QuorObject() = default;
    QuorObject(const QuorObject &) = default;
    QuorObject &operator=(const QuorObject &) = default;
};

// Texts of records travel in queued signals too (inside lists of them).
Q_DECLARE_METATYPE(std::string)
