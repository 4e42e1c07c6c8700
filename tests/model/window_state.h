/*
 * Snapshots every element of a Form into a flat map from property keys to texts, and compares two
 * such snapshots key by key. windowState walks the form's registry and records one value per
 * element kind, then each element's enabled, visible and tool tip texts, then the form's
 * set_output_command. A test takes a snapshot, runs a rule, takes a second snapshot and reads what
 * stateChanges reports.
 */
#pragma once

#include <QString>
#include <map>

#include "form.h"

// Everything the window shows, as texts keyed by element and property, so that a test
// can say what a rule changed and that it changed nothing else.
inline std::map<QString, QString> windowState(zat::model::Form& f) {
    using namespace zat::model;
    std::map<QString, QString> s;
    for (Element* e : f.reg.all()) {
        const QString n = e->fullName();
        switch (e->kind()) {
            case Kind::Text:
                s[n] = static_cast<TextField*>(e)->text();
                break;
            case Kind::Check:
                s[n] = QString::number(static_cast<CheckBox*>(e)->value());
                break;
            case Kind::List:
                s[n] = QString::number(static_cast<ListChoice*>(e)->listIndex());
                break;
            // Each cell gets its own key, the element name followed by "(row,col)", so a grid of 3
            // rows and 2 columns adds six keys.
            case Kind::Grid: {
                const Grid& g = *static_cast<Grid*>(e);
                for (int r = 0; r < g.rows(); ++r)
                    for (int c = 0; c < g.cols(); ++c)
                        s[QStringLiteral("%1(%2,%3)").arg(n).arg(r).arg(c)] = g.cell(r, c);
                break;
            }
            case Kind::Label:
            case Kind::Button:
            case Kind::Window:
                s[n + QStringLiteral(".Caption")] = static_cast<Captioned*>(e)->caption();
                break;
            case Kind::Picture:
                s[n + QStringLiteral(".drawing")] = static_cast<Picture*>(e)->drawing();
                break;
            // A tab adds no value of its own, only the three common keys below.
            case Kind::Tab:
                break;
        }
        s[n + QStringLiteral(".Enabled")] = QString::number(e->enabled());
        s[n + QStringLiteral(".Visible")] = QString::number(e->visible());
        s[n + QStringLiteral(".ToolTipText")] = e->toolTip();
    }
    // Not an element: form state that a rule can change, kept here so that its change shows up
    // too.
    s[QStringLiteral("set_output_command")] = QString::number(f.set_output_command);
    return s;
}

// The keys whose texts differ between two states, with both texts.
inline std::map<QString, std::pair<QString, QString>> stateChanges(
    const std::map<QString, QString>& before, const std::map<QString, QString>& after) {
    std::map<QString, std::pair<QString, QString>> d;
    for (const auto& [k, v] : after) {
        auto it = before.find(k);
        const QString old = it == before.end() ? QStringLiteral("<none>") : it->second;
        if (old != v) d[k] = {old, v};
    }
    return d;
}
