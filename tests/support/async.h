#pragma once
// Runs a coroutine to completion on a nested event loop, for tests.
#include <QCoroTask>

template<typename T>
T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void> task) { QCoro::waitFor(std::move(task)); }
