#!/usr/bin/env bash
# Plants one include per case in a small clean tree and checks that
# scripts/check-layers passes the clean tree and fails each planted one with
# its own reason.
set -euo pipefail
check=${1:-$(dirname "$0")/../../scripts/check-layers}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

plant() { mkdir -p "$(dirname "$tree/$1")"; printf '#include "%s"\n' "$2" >>"$tree/$1"; }
reset() {
    rm -rf "$tree"/*
    for dir in app pages widgets theme providers services data models core utils; do mkdir -p "$tree/$dir"; done
    # A clean tree: each kind of include that is allowed.
    plant pages/StatsPage.cpp pages/StatsPage.h
    plant pages/StatsPage.cpp pages/AchievementPage.h
    plant pages/StatsPage.cpp pages/stats/StatsParts.h
    plant pages/AchievementPage.cpp pages/achievements/AchievementParts.h
    plant pages/RegisterPage.cpp pages/login/AuthParts.h
    plant pages/stats/StatsParts.cpp pages/stats/StatsParts.h
    plant pages/stats/StatsParts.cpp pages/shared/Tile.h
    plant pages/StatsPage.cpp providers/stats/StatsSnapshot.h
    plant pages/StatsPage.cpp services/TtsService.h
    plant widgets/WordCard.cpp providers/WordProvider.h
    plant providers/SlangProvider.cpp services/SlangDatabaseService.h
    plant providers/WordProvider.cpp data/WordRepository.h
    plant services/BattleService.cpp data/WordRepository.h
}

failures=0
reset
if ! "$check" "$tree" 2>/dev/null; then
    echo "FAIL: the clean tree was refused"; failures=$((failures + 1))
fi

# file | include | a piece of the reason
cases=(
    "widgets/Card.cpp|pages/StudyPage.h|widgets includes from pages"
    "services/SyncService.cpp|providers/SyncProvider.h|services includes from providers"
    "pages/StudyPage.cpp|data/WordRepository.h|includes the data layer"
    "widgets/WordCard.cpp|data/WordListKeys.h|includes the data layer"
    "pages/SlangPage.cpp|services/SlangDatabaseService.h|which a state holder wraps"
    "widgets/RootCard.cpp|services/RootProgressService.h|which a state holder wraps"
    "pages/BattlePage.h|services/BattleService.h|which a state holder wraps"
    "pages/study/StudyPlanSlot.cpp|pages/ReviewPage.h|includes a page"
    "pages/featuresettings/FeatureSettingRow.h|pages/special/FeatureCatalog.h|includes the part folder special"
    "pages/FeatureSettingsPage.cpp|pages/special/FeatureCard.h|includes the parts of another page"
    "pages/StatsPage.cpp|pages/achievements/AchievementParts.h|includes the parts of another page"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include reason <<<"$entry"
    reset
    plant "$file" "$include"
    if output=$("$check" "$tree" 2>&1); then
        echo "FAIL: $file including $include passed"; failures=$((failures + 1))
    elif [[ "$output" != *"$file:"*"$reason"* ]]; then
        echo "FAIL: $file including $include: unexpected reason: $output"; failures=$((failures + 1))
    fi
done

# Long work on Qt's global pool, whose threads the painter waits for: file |
# code. A call on the work pool, also broken over lines, and a mention in a
# comment pass.
pool_ok=(
    "services/VideoService.cpp|whenFinished(QtConcurrent::run(&WorkPool::instance(), [path] { return read(path); }), this,"
    "data/BookImporter.cpp|    static_cast<void>(QtConcurrent::run(\n        &WorkPool::instance(), &MemoryRelease::trim));"
    "core/WorkPool.h|// Never QThreadPool::globalInstance(): the painter waits for its threads."
)
pool_bad=(
    "services/SyncService.cpp|thenStep(QtConcurrent::run([snapshot] { return body(*snapshot); }), this,"
    "pages/WallpaperModePage.cpp|    whenFinished(QtConcurrent::run(\n        decodeWallpaper, wanted), this,"
    "utils/PromiseFinisher.h|    (pool ? pool : QThreadPool::globalInstance())->start(job);"
)
for entry in "${pool_ok[@]}"; do
    IFS='|' read -r file code <<<"$entry"
    reset
    printf '%b\n' "$code" >>"$tree/$file"
    if ! output=$("$check" "$tree" 2>&1); then
        echo "FAIL: $file with \"$code\" was refused: $output"; failures=$((failures + 1))
    fi
done
for entry in "${pool_bad[@]}"; do
    IFS='|' read -r file code <<<"$entry"
    reset
    printf '%b\n' "$code" >>"$tree/$file"
    if output=$("$check" "$tree" 2>&1); then
        echo "FAIL: $file with \"$code\" passed"; failures=$((failures + 1))
    elif [[ "$output" != *"$file:"*"off the work pool"* ]]; then
        echo "FAIL: $file with \"$code\": unexpected reason: $output"; failures=$((failures + 1))
    fi
done

total=$((${#cases[@]} + 1 + ${#pool_ok[@]} + ${#pool_bad[@]}))
if ((failures)); then
    echo "$failures of $total cases failed"
    exit 1
fi
echo "all $total cases passed"
