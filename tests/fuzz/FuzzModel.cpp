/*
 * Cuts one input into three byte strings and lays them out on disk as a model, holding back those
 * too costly to load. Split fills the strings that Write puts into the folder, so it comes first.
 * Write then runs the written shape file through CountsFit, which keeps a running budget across
 * all objects.
 */
#include "FuzzModel.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "FstTokenReader.h"
#include "FuzzHost.h"

bool FuzzModel::Split(const std::uint8_t* data, std::size_t size) {
    if (size < 4)
        return false;
    // Each length is clamped to the bytes left, so any input of four bytes or more splits: with 10
    // bytes and lengths 4 and 9, fsd gets 4, tx 2 and image none.
    const std::size_t fsdSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 4);
    const std::size_t txSize = std::min<std::size_t>(data[2] | data[3] << 8, size - 4 - fsdSize);
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    fsd.assign(bytes, fsdSize);
    tx.assign(bytes + fsdSize, txSize);
    image.assign(bytes + fsdSize + txSize, size - 4 - fsdSize - txSize);
    return true;
}

namespace {

constexpr std::int64_t valueBudget = 1 << 18;

// Takes count values off the budget; false when the count is negative or too large.
bool Spend(std::int64_t& budget, int count, int valuesEach) {
    if (count < 0)
        return false;
    // The extra 1 makes zero counts cost something too. From a full budget, 87381 points take
    // 262144 and just fit; 87382 do not.
    budget -= std::int64_t{count} * valuesEach + 1;
    return budget >= 0;
}

}  // namespace

// Reads the file as LoadFsd does, without storing anything: up to the first value the
// file does not hold.
bool FuzzModel::CountsFit(const std::string& path) {
    FstTokenReader reader;
    if (reader.Open(path) == 0 || reader.ReadLine() != "1 FSTShape")
        return true;
    std::int64_t budget = valueBudget;
    const int objectCount = reader.ReadInt();
    for (int object = 0; object < objectCount && !reader.Overrun(); ++object) {
        reader.ReadInt();
        const int pointCount = reader.ReadInt();
        // A count read past the end is not judged, as the file does not hold it.
        if (reader.Overrun())
            break;
        if (!Spend(budget, pointCount, 3))
            return false;
        for (std::int64_t i = 0; i < 3 * std::int64_t{pointCount} && !reader.Overrun(); ++i)
            reader.ReadDouble();
        const int planeCount = reader.ReadInt();
        if (reader.Overrun())
            break;
        if (!Spend(budget, planeCount, 2))
            return false;
        for (int j = 0; j < planeCount && !reader.Overrun(); ++j) {
            reader.ReadInt();
            const int vertexCount = reader.ReadInt();
            if (reader.Overrun())
                break;
            if (!Spend(budget, vertexCount, 1))
                return false;
            // Needs no Overrun check: the budget already bounds vertexCount.
            for (int k = 0; k < vertexCount; ++k)
                reader.ReadInt();
        }
    }
    return true;
}

std::string FuzzModel::Write(const std::string& folder) const {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    // Each temporary stream closes at the end of its statement, so the checks below read complete
    // files.
    std::ofstream(folder + "model.fsd", std::ios::binary) << fsd;
    std::ofstream(folder + "model.tx", std::ios::binary) << "texture\n" << tx;
    std::ofstream(folder + "texture", std::ios::binary) << image;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
    if (!CountsFit(folder + "model.fsd") || !FuzzHost::ImageWithinBudget(folder + "texture", bytes, image.size()))
        return {};
    return folder + "model.fsd";
}
