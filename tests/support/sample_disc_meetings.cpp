/*
 * Lays the wild yellows' generator over the first course's files, then appends the meeting's
 * record and scene archive so that whistling them finds a cutscene to play.
 */
#include "tests/support/sample_disc_meetings.h"

#include "tests/support/movie_list_text.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_work_items.h"

namespace zbtest {

std::vector<SampleDiscFile> sample_wild_yellows_meeting() {
    using namespace sample_meetings;
    std::vector<SampleDiscFile> files = sample_first_course_with(
        {wild_zibbi_generator("wild yellows", kYellowColour, kWildYellows, kWildYellowsAt)}, {});
    std::vector<MovieRecord> movies = sample_start_movies();
    movies.push_back(sample_unscripted_record(kYellowMeeting));
    // The list is one file for all records, so the meeting joins the start movies in it.
    const std::string list = movieListText(movies);
    files.push_back({kSampleMovieListPath, {list.begin(), list.end()}});
    // Its script waits one frame and ends.
    files.push_back(sample_contentless_scene_file(kYellowMeeting));
    return files;
}

} // namespace zbtest
