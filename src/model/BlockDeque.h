// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A double-ended queue of trivially copyable values kept in fixed blocks of N,
// for the undo history's seat snapshots: appending, dropping from either end and
// indexing are O(1), and a block is allocated once per N values rather than once
// per value (std::deque gives a record of 660 bytes a node of its own). Emptied
// blocks go to a small pool shared by the queues of one thread (at most about
// 16 MiB), so that a large group recorded and undone again and again does not
// hand its memory back to the system and fault it in anew each time.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace trovell {

template <typename T, std::size_t N>
class BlockDeque
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BlockDeque() = default;
    BlockDeque(const BlockDeque &other) { *this = other; }
    BlockDeque(BlockDeque &&other) noexcept { swap(other); }
    BlockDeque &operator=(BlockDeque &&other) noexcept
    {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    BlockDeque &operator=(const BlockDeque &other)
    {
        if (this == &other)
            return *this;
        BlockDeque copy;
        for (std::size_t i = 0; i < other.size(); ++i)
            copy.push_back(other[i]);
        *this = std::move(copy);
        return *this;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

    T &operator[](std::size_t i)
    {
        const std::size_t at = m_head + i;
        return m_blocks[at / N][at % N];
    }
    const T &operator[](std::size_t i) const
    {
        const std::size_t at = m_head + i;
        return m_blocks[at / N][at % N];
    }
    T &back() { return (*this)[m_size - 1]; }
    const T &back() const { return (*this)[m_size - 1]; }

    // Strong guarantee: on std::bad_alloc nothing has changed.
    void push_back(const T &value)
    {
        const std::size_t at = m_head + m_size;
        if (at == m_blocks.size() * N) {
            std::unique_ptr<T[]> block = takeBlock();
            try {
                m_blocks.push_back(std::move(block));
            } catch (...) {
                giveBlock(std::move(block));
                throw;
            }
        }
        m_blocks[at / N][at % N] = value;
        ++m_size;
    }

    void pop_back()
    {
        --m_size;
        if (m_size == 0) {
            clear();
            return;
        }
        if ((m_head + m_size) % N == 0)
            release(m_blocks.size() - 1);
    }

    // Drops the first n values.
    void pop_front(std::size_t n)
    {
        if (n >= m_size) {
            clear();
            return;
        }
        m_head += n;
        m_size -= n;
        while (m_head >= N) {
            release(0);
            m_head -= N;
        }
    }

    void clear()
    {
        for (std::unique_ptr<T[]> &block : m_blocks)
            giveBlock(std::move(block));
        m_blocks.clear();
        m_head = 0;
        m_size = 0;
    }

    ~BlockDeque() { clear(); }

    void swap(BlockDeque &other) noexcept
    {
        m_blocks.swap(other.m_blocks);
        std::swap(m_head, other.m_head);
        std::swap(m_size, other.m_size);
    }

private:
    static constexpr std::size_t kPoolBlocks =
        std::max<std::size_t>(1, (std::size_t{16} << 20) / (N * sizeof(T)));

    static std::vector<std::unique_ptr<T[]>> &pool()
    {
        thread_local std::vector<std::unique_ptr<T[]>> blocks;
        return blocks;
    }
    static std::unique_ptr<T[]> takeBlock()
    {
        std::vector<std::unique_ptr<T[]>> &p = pool();
        if (p.empty())
            return std::make_unique_for_overwrite<T[]>(N);
        std::unique_ptr<T[]> block = std::move(p.back());
        p.pop_back();
        return block;
    }
    static void giveBlock(std::unique_ptr<T[]> block)
    {
        std::vector<std::unique_ptr<T[]>> &p = pool();
        if (block && p.size() < kPoolBlocks) {
            try {
                p.reserve(kPoolBlocks);
                p.push_back(std::move(block));
            } catch (...) {
            }
        }
    }

    void release(std::size_t block)
    {
        std::unique_ptr<T[]> freed = std::move(m_blocks[block]);
        if (block == 0)
            m_blocks.pop_front();
        else
            m_blocks.pop_back();
        giveBlock(std::move(freed));
    }

    std::deque<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_head = 0; // position of the first value in the first block
    std::size_t m_size = 0;
};

} // namespace trovell
