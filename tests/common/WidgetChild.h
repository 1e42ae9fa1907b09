#pragma once

#include <QWidget>

// A window's control by its name; a test without it cannot go on.
template <typename T> T *Child(QWidget *w, const char *name)
{
    T *child = w->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}
