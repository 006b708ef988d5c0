#include "ModelGenerator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Buffered output of numbers in the C locale's notation, whatever the user's locale.
class NumberWriter {
public:
    explicit NumberWriter(const std::string& path) : file(std::fopen(path.c_str(), "wb"), &std::fclose) {}
    ~NumberWriter() { Flush(); }

    bool IsOpen() const { return file != nullptr; }
    void Text(const char* text) {
        for (; *text != '\0'; ++text)
            Put(*text);
    }
    void Int(long long value) { Append(std::to_chars(Room(), buffer + size, value).ptr); }
    void Real(double value) {
        Append(std::to_chars(Room(), buffer + size, value, std::chars_format::fixed, 4).ptr);
    }
    void Put(char c) {
        *Room() = c;
        ++used;
    }
    bool Close() {
        Flush();
        return std::fclose(file.release()) == 0;
    }

private:
    static constexpr int size = 1 << 20;

    char* Room() {
        if (used > size - 64)
            Flush();
        return buffer + used;
    }
    void Append(char* end) { used = static_cast<int>(end - buffer); }
    void Flush() {
        if (file && used > 0)
            std::fwrite(buffer, 1, static_cast<std::size_t>(used), file.get());
        used = 0;
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file;
    char buffer[size];
    int used = 0;
};

}  // namespace

ModelGenerator::ModelGenerator(int gridSize) : gridSize(gridSize) {}

int ModelGenerator::PointCount() const {
    return gridSize * gridSize;
}

int ModelGenerator::PlaneCount() const {
    return 2 * (gridSize - 1) * (gridSize - 1);
}

bool ModelGenerator::Write(const std::string& basePath, const std::string& imageName) const {
    return WriteFsd(basePath + ".fsd") && WriteTx(basePath + ".tx", imageName);
}

bool ModelGenerator::WriteFsd(const std::string& path) const {
    auto out = std::make_unique<NumberWriter>(path);
    if (!out->IsOpen())
        return false;
    out->Text("1 FSTShape\n1\n0\n");
    out->Int(PointCount());
    out->Put('\n');
    const double spacing = span / (gridSize - 1);
    for (int row = 0; row < gridSize; ++row) {
        for (int column = 0; column < gridSize; ++column) {
            out->Real(column * spacing);
            out->Put(' ');
            out->Real(row * spacing);
            out->Put(' ');
            out->Real(waveHeight * std::sin(column * 0.1) * std::cos(row * 0.07));
            out->Put('\n');
        }
    }
    out->Int(PlaneCount());
    out->Put('\n');
    for (int k = 0; k < PlaneCount(); ++k) {
        int corners[3];
        Triangle(k, corners);
        out->Text("0 3");
        for (int corner : corners) {
            out->Put(' ');
            out->Int(corner);
        }
        out->Put('\n');
    }
    return out->Close();
}

bool ModelGenerator::WriteTx(const std::string& path, const std::string& imageName) const {
    auto out = std::make_unique<NumberWriter>(path);
    if (!out->IsOpen())
        return false;
    out->Text(imageName.c_str());
    out->Put('\n');
    out->Int(PlaneCount());
    out->Put('\n');
    const double scaleX = static_cast<double>(imageWidth) / (gridSize - 1);
    const double scaleY = static_cast<double>(imageHeight) / (gridSize - 1);
    for (int k = 0; k < PlaneCount(); ++k) {
        int corners[3];
        Triangle(k, corners);
        for (int v = 0; v < 3; ++v) {
            if (v > 0)
                out->Put(' ');
            out->Real(corners[v] % gridSize * scaleX);
            out->Put(' ');
            out->Real(corners[v] / gridSize * scaleY);
        }
        out->Put('\n');
    }
    return out->Close();
}

void ModelGenerator::Triangle(int k, int corners[3]) const {
    const int cell = k / 2;
    const int cellsPerRow = gridSize - 1;
    const int topLeft = cell / cellsPerRow * gridSize + cell % cellsPerRow;
    const int bottomRight = topLeft + gridSize + 1;
    corners[0] = topLeft;
    corners[1] = k % 2 == 0 ? topLeft + 1 : bottomRight;
    corners[2] = k % 2 == 0 ? bottomRight : topLeft + gridSize;
}
