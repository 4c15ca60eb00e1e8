# One short, repeatable run of a fuzz target: its seeds, then RUNS inputs in all, mutated with a
# fixed seed. New inputs go to a fresh folder of the build tree, never to the seeds; so does
# the input of a crash.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(
    COMMAND ${TARGET} -runs=${RUNS} -seed=1 -print_final_stats=1 -artifact_prefix=${WORK}/
        ${WORK}/corpus ${SEEDS}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} failed (${result}); the input that failed is in ${WORK}")
endif()
