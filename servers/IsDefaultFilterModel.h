/*
 * Keeps only the source rows whose column-0 IsFavouriteRole value converts to true. A row whose
 * record is not marked, or has no value for that role, drops out of the view.
 */
#pragma once

#include "servers/ServerModel.h"

#include <QSortFilterProxyModel>

// The favourites view of the server list.
class IsDefaultFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // The row is checked again whenever the source reports a change to it.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        return sourceModel()
            ->index(sourceRow, 0, sourceParent)
            .data(ServerModel::IsFavouriteRole)
            .toBool();
    }
};
