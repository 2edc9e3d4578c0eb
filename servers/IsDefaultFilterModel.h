#pragma once

#include <QSortFilterProxyModel>

// The favourites view of the server list.
class IsDefaultFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    static constexpr int favouriteRole = 5;
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override {
        return sourceModel()->index(sourceRow, 0, sourceParent).data(favouriteRole).toBool();
    }
};
