// Merging an inbox of many notice files into the memo: one save per merge, so the time grows with the
// number of files and no faster.
#include "launcher/NoticeBoard.h"

#include "platform/os/Folders.h"
#include "platform/os/StringList.h"
#include "platform/os/TextFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

static void BM_MergeInbox(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const String base = TempFolder() + "/brx_notice_bench_" + IntToStr(static_cast<int>(::getpid()));
    ForceDirectories(base);
    SetProgramFolderForTests(base);
    TStringList memo;
    TNoticeBoard board(memo);
    // The notices dropped count as complete.
    const auto now = board.NowMs;
    board.NowMs = [now] { return now() + 60000; };
    board.CreateInbox();
    for (auto _ : state) {
        state.PauseTiming();
        memo.Clear();
        DeleteFile(board.MemoName());
        // Names written out of order, so the merge sorts them.
        for (int i = 0; i < n; ++i)
            brx::WriteTextFile(board.MemoAddPath() + "Notice" + IntToStr(i * 7919 % n) + ".txt",
                               "Notice number " + IntToStr(i) + "\nfrom the accounting program\n");
        state.ResumeTiming();
        const TNoticeMergeResult r = board.MergeInbox();
        if (r.Merged != n) state.SkipWithError("not every notice was merged");
    }
    state.SetComplexityN(n);
    SetProgramFolderForTests("");
    std::filesystem::remove_all(base.toStdString());
}
BENCHMARK(BM_MergeInbox)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
