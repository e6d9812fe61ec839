#include "model/PointsData.h"

#include <utility>

VERDANT_DEFINE(PointsData) {}

PointsData::PointsDict& PointsData::Dict() {
    if (!pointsDict) pointsDict.emplace();
    return *pointsDict;
}

bool PointsData::GetPointData(int32_t index) {
    // Read through the const lookup: a read changes nothing the save must
    // write again.
    if (const bool* laid = std::as_const(Dict()).Find(index)) return *laid;
    return Dict().TryEmplace(index, false);
}

void PointsData::SetPointData(int32_t index, bool status) { Dict().InsertOrAssign(index, status); }

// Walks the whole map; points never recorded count for neither status.
int32_t PointsData::GetCount(bool status) {
    int32_t count = 0;
    for (const auto& [index, laid] : Dict())
        if (laid == status) ++count;
    return count;
}
