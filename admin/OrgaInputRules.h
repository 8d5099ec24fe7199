#pragma once

#include <QString>

// The field rules of an organization, shared by the organizations page and
// its add dialog: the name is required, name, contact and phone hold at most
// 20 characters, the phone only digits, "+" and "-", the address at most 50;
// name, contact and address refuse the special characters.
namespace OrgaInputRules {

enum class Field { Name, Contact, Phone, Address };

// True when the text passes; otherwise false with the error appended.
bool check(Field field, const QString &text, QString &error);

} // namespace OrgaInputRules
