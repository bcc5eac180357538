#pragma once

#include <QLocale>

// Makes a locale the process default for one test and restores the previous one.
class LocaleGuard
{
public:
    explicit LocaleGuard(const QString &name) : m_saved(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~LocaleGuard() { QLocale::setDefault(m_saved); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;

private:
    QLocale m_saved;
};
