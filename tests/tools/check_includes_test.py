#!/usr/bin/env python3
"""scripts/check-includes on a small tree that keeps every rule, on that tree broken one rule at a
time (each break is one line naming the file and the rule), and on this repository."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.normpath(os.path.join(HERE, '..', '..'))
CHECKER = os.path.join(REPOSITORY, 'scripts', 'check-includes')

DOCS = '''# Architecture

#### Edges that never exist

| edge (never) | why |
|---|---|
| library → client, server | the floor |
| ui → world, chat | the toolkit |
| tools → client | the files |

#### Seams still to go

| seam | declared in |
|---|---|
| `OldSeam` | client/world/World.h |
'''

# A tree that keeps every rule: a library, three client modules, a feature and the module composing
# it (which includes its generated table and the feature), a server module and its program, a test
# program with its support library, a tool, a benchmark and a fuzz target with its shared header.
CLEAN = {
    'docs/architecture.md': DOCS,
    'src/CMakeLists.txt': 'tarnel_module(tarnel_library library)\n',
    'src/library/Bits.h': '#pragma once\n',
    'src/library/Bits.cpp': '#include "library/Bits.h"\n',
    'src/client/runtime/CMakeLists.txt': 'tarnel_client_module(runtime DEPS tarnel_library)\n',
    'src/client/runtime/Hooks.h': '#pragma once\n#include <functional>\nextern std::function<void()> LoopStep;\n',
    'src/client/runtime/Log.cpp': '#include <cstdio>\nvoid Log() { std::fprintf(stderr, "tarnel: \\n"); }\n',
    'src/client/ui/CMakeLists.txt': 'tarnel_client_module(ui USES runtime)\n',
    'src/client/ui/Control.h': '#pragma once\n#include "client/runtime/Hooks.h"\n#include "client/ui/detail/Layout.h"\n',
    'src/client/ui/detail/Layout.h': '#pragma once\n',
    'src/client/chat/CMakeLists.txt': 'tarnel_client_module(chat USES runtime)\n',
    'src/client/chat/Chat.h': '#pragma once\n',
    'src/client/world/CMakeLists.txt': 'tarnel_client_module(world USES runtime ui)\n',
    'src/client/world/World.h': ('#pragma once\n#include <functional>\n#include "client/ui/Control.h"\n'
                                 'extern std::function<void(int)> OldSeam;\n'),
    'src/client/world/World.cpp': '#include "client/world/World.h"\n// fprintf(stderr, "a comment")\n',
    'src/client/CMakeLists.txt': 'tarnel_client_compose(app)\n',
    'src/client/trade/CMakeLists.txt': ('tarnel_client_feature(trade RECORD trade::TradeFeature\n'
                                        '                      HEADER client/trade/Trade.h USES ui)\n'),
    'src/client/trade/Trade.h': '#pragma once\nnamespace trade {\nextern const int TradeFeature;\n}\n',
    'src/client/app/CMakeLists.txt': 'tarnel_client_module(app USES world)\n',
    'src/client/app/Modules.cpp': '#include "client/app/FeatureTable.h"\n#include "client/trade/Trade.h"\n',
    'server/CMakeLists.txt': ('tarnel_module(tarnel_server_core core DEPS tarnel_library)\n'
                              'add_executable(tarnel-server main.cpp)\n'
                              'target_link_libraries(tarnel-server PRIVATE tarnel_server_core)\n'),
    'server/core/Log.cpp': '#include <cstdio>\nvoid LogLine() { std::fputs("x", stderr); }\n',
    'server/main.cpp': '#include <cstdio>\nint main() { std::fprintf(stderr, "usage: tarnel-server\\n"); }\n',
    'tests/CMakeLists.txt': 'tarnel_test(test_client_ui client/ui DEPS tarnel_client_ui tarnel_test_support)\n',
    'tests/client/ui/ControlTest.cpp': '#include "client/ui/Control.h"\n#include "support/Fixture.h"\n',
    'tests/support/CMakeLists.txt': ('add_library(tarnel_test_support STATIC Fixture.cpp)\n'
                                     'target_link_libraries(tarnel_test_support PUBLIC tarnel_library)\n'),
    'tests/support/Fixture.h': '#pragma once\n#include "library/Bits.h"\n',
    'tests/support/Fixture.cpp': '#include "support/Fixture.h"\n',
    'tools/mapper/CMakeLists.txt': ('add_executable(mapper main.cpp)\n'
                                    'target_link_libraries(mapper PRIVATE tarnel_library)\n'),
    'tools/mapper/main.cpp': '#include <iostream>\n#include "library/Bits.h"\nint main() { std::cerr << "usage"; }\n',
    'bench/CMakeLists.txt': 'tarnel_bench(bench_bits DEPS tarnel_library)\n',
    'bench/bench_bits.cpp': '#include "library/Bits.h"\nint main() {}\n',
    'fuzz/CMakeLists.txt': 'tarnel_fuzzer(fuzz_bits DEPS tarnel_library)\n',
    'fuzz/FuzzBits.h': '#pragma once\n#include "library/Bits.h"\n',
    'fuzz/fuzz_bits.cpp': '#include "FuzzBits.h"\n',
}

# case                changed files                                    the file named, the rule's words
CASES = [
    ('cycle', {'src/client/runtime/CMakeLists.txt': 'tarnel_client_module(runtime USES ui DEPS tarnel_library)\n'},
     'src/client/runtime/CMakeLists.txt:1', 'runtime → ui → runtime: a cycle'),
    ('never edge of a module', {'src/client/ui/CMakeLists.txt': 'tarnel_client_module(ui USES runtime chat)\n'},
     'src/client/ui/CMakeLists.txt:1', 'ui → chat: never ui → world, chat'),
    ('never edge of a tool', {'tools/mapper/CMakeLists.txt': ('add_executable(mapper main.cpp)\n'
                                                              'target_link_libraries(mapper PRIVATE tarnel_client_ui)\n')},
     'tools/mapper/CMakeLists.txt:1', 'mapper → ui: never tools → client'),
    ('never table names nothing', {'docs/architecture.md': DOCS.replace('ui → world, chat', 'ui → world, hud')},
     'docs/architecture.md:8', 'names hud: no such module'),
    ('private header from outside', {'src/client/world/World.cpp': '#include "client/ui/detail/Layout.h"\n'},
     'src/client/world/World.cpp:1', 'a private header of ui (its detail/ folder) is for ui only'),
    ('private header from a test', {'tests/client/ui/ControlTest.cpp': '#include "client/ui/detail/Layout.h"\n'},
     'tests/client/ui/ControlTest.cpp:1', 'a private header of ui'),
    ('extern std::function outside runtime',
     {'src/client/ui/Control.h': '#pragma once\n#include <functional>\nextern std::function<bool(int, int)> DropAt;\n'},
     'src/client/ui/Control.h:3', 'extern std::function DropAt: a seam outside client/runtime'),
    ('listed seam gone', {'src/client/world/World.h': '#pragma once\n#include "client/ui/Control.h"\n'},
     'docs/architecture.md:15', 'OldSeam is listed as a seam still to go, but src/client/world/World.h declares'),
    ('stderr in a module', {'src/client/world/World.cpp': '#include <cstdio>\nvoid F() {\n    fprintf(stderr, "x");\n}\n'},
     'src/client/world/World.cpp:3', 'writes to stderr: library code logs through Log'),
    ('stderr in the test support', {'tests/support/Fixture.h': '#pragma once\n#include <iostream>\ninline void F() { std::cerr << 1; }\n'},
     'tests/support/Fixture.h:3', 'writes to stderr'),
    ('feature header outside its folder',
     {'src/client/trade/CMakeLists.txt': 'tarnel_client_feature(trade RECORD trade::TradeFeature HEADER client/ui/Control.h)\n'},
     'src/client/trade/CMakeLists.txt:1', 'feature trade: its HEADER client/ui/Control.h is not a file of its own folder'),
    ('feature header without its record', {'src/client/trade/Trade.h': '#pragma once\n// TradeFeature\n'},
     'src/client/trade/CMakeLists.txt:1', 'its HEADER client/trade/Trade.h does not declare trade::TradeFeature'),
    ('plain module among the features',
     {'src/client/features/shop/CMakeLists.txt': 'tarnel_client_module(shop USES ui)\n'},
     'src/client/features/shop/CMakeLists.txt:1', 'shop sits in src/client/features/ but is no tarnel_client_feature'),
    ('feature used by a module that does not compose it', {'src/client/world/World.cpp': '#include "client/trade/Trade.h"\n'},
     'src/client/world/World.cpp:1', 'world may not use trade'),
    ('module edge', {'src/client/world/World.cpp': '#include "client/chat/Chat.h"\n'},
     'src/client/world/World.cpp:1', 'world may not use chat (it uses library, runtime, ui)'),
    ('SDL outside platform/sdl', {'src/client/ui/Control.h': '#pragma once\n#include <SDL2/SDL.h>\n'},
     'src/client/ui/Control.h:2', 'only platform/sdl uses SDL'),
    ('test includes what it does not link', {'tests/client/ui/ControlTest.cpp': '#include "client/world/World.h"\n'},
     'tests/client/ui/ControlTest.cpp:1', 'test_client_ui does not link world (it links ui, test_support)'),
    ('test support header crosses for its test', {'tests/support/Fixture.h': '#pragma once\n#include "client/chat/Chat.h"\n'},
     'tests/support/Fixture.h:2', 'does not link chat'),
    ('tool includes a client module', {'tools/mapper/main.cpp': '#include "client/ui/Control.h"\nint main() {}\n'},
     'tools/mapper/main.cpp:1', 'mapper does not link ui (it links library)'),
    ('benchmark includes what it does not link', {'bench/bench_bits.cpp': '#include "client/ui/Control.h"\nint main() {}\n'},
     'bench/bench_bits.cpp:1', 'bench_bits does not link ui (it links library)'),
    ('fuzz header crosses for its target', {'fuzz/FuzzBits.h': '#pragma once\n#include "client/world/World.h"\n'},
     'fuzz/FuzzBits.h:2', 'fuzz_bits does not link world (it links library)'),
    ('SDL in a program that does not link it', {'tests/client/ui/ControlTest.cpp': '#include <SDL2/SDL.h>\n'},
     'tests/client/ui/ControlTest.cpp:1', 'test_client_ui does not link SDL'),
]


def check(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as f:
                f.write(text)
        run = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines(), run.stderr


class CheckIncludesTest(unittest.TestCase):
    def test_a_tree_that_keeps_every_rule_passes(self):
        status, lines, errors = check(CLEAN)
        self.assertEqual((status, lines, errors), (0, [], ''))

    def test_each_broken_rule_is_one_line_naming_the_file_and_the_rule(self):
        for case, changes, where, rule in CASES:
            with self.subTest(case):
                status, lines, errors = check({**CLEAN, **changes})
                self.assertEqual(errors, '')
                self.assertEqual(status, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith(where + ': '), lines[0])
                self.assertIn(rule, lines[0])

    def test_this_repository_passes(self):
        run = subprocess.run([sys.executable, CHECKER], capture_output=True, text=True)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, '', ''))


if __name__ == '__main__':
    unittest.main()
