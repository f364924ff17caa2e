// The games shipped for the engine's book build into a book with the program's own "build",
// as scripts/play.sh does it, and the book it makes opens the game for both sides.
#include <cstdlib>
#include <string>

#include "book_fixture.h"
#include "support/engine_run.h"

namespace {

TEST(ShippedGames, BuildIntoABookWithoutAnError) {
    engine_run::EngineDir dir;
    const std::string games = std::string(TAVORIN_SOURCE_DIR) + "/book/games.pgn.gz";
    const std::string unpack = "gzip -dc " + engine_run::quoted(games) + " > " +
                               engine_run::quoted((dir.path() / "games.pgn").string());
    ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
    const engine_run::Result r =
        dir.run("book\nquit\n", {"build", "games.pgn", "book.dat", "400000", "21", "both"});
    EXPECT_NE(r.out.find("\nFinished\n"), std::string::npos) << r.out.substr(r.out.size() - 500);
    EXPECT_EQ(r.out.find("Incorrect move"), std::string::npos);
    const book_test::BookImage book = book_test::read_image(dir.read("book.dat"));
    EXPECT_GT(book.white_count, 10000u);
    EXPECT_GT(book.black_count, 10000u);
    // The start position has its candidates, and so has the reply to the most common move.
    const engine_run::Result listed = dir.run("book\nforce\ne2e4\nbook\nquit\n");
    const std::string header = "  Move   Played     +        -        =     Learn  Sortv\n";
    const std::size_t first = listed.out.find(header);
    ASSERT_NE(first, std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(header, first + 1), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find(" e2-e4 "), std::string::npos);
    EXPECT_NE(listed.out.find(" c7-c5 "), std::string::npos);
}

}  // namespace
