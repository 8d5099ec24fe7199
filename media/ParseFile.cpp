#include "ParseFile.h"

// Stores the path even when the source kind's parseUrl refuses it.
bool ParseFile::setPath(const std::string &path)
{
    m_strPath = path;
    return parseUrl(path);
}
