#pragma once
// height rows of width int32 entries, zeroed, each starting on a 64-byte line;
// table[row][column] reads as it should. A small table allocates each row by itself; a large
// one (largeTableBytes and more) lies in one block of huge pages, row after row, because the
// horizontal search walks a table down its rows a line at a time, and with small pages every
// row of a photograph is a page of its own and a miss in the address cache.
#include <cstddef>
#include <cstdint>
#include <memory>

class TCarverTable {
public:
    TCarverTable(int32_t width, int32_t height);
    int32_t* operator[](int32_t row) { return rows[row]; }
    const int32_t* operator[](int32_t row) const { return rows[row]; }
    // The row table, for the kernels, which may reorder its rows (carverKernels.h).
    int32_t** Rows() const { return rows.get(); }

private:
    struct TFreeBlock {
        size_t bytes;
        void operator()(int32_t* block) const;
    };
    std::unique_ptr<std::unique_ptr<int32_t[]>[]> ownedRows;
    std::unique_ptr<int32_t, TFreeBlock> block;
    std::unique_ptr<int32_t*[]> rows;
};
