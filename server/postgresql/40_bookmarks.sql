-- The sample object's bookmark table for the paging search table: the rows distance + 1, 2 * distance + 1,
-- ... of the table in the order of its name index (column 0 the key, column 1 the indexed value). The
-- search table orders a string index case-folded with NULLs first, then by the key, and so does this.
CREATE INDEX IF NOT EXISTS idx_articol_denumire ON brx.articol (lower(denumire), id);

CREATE TABLE IF NOT EXISTS brx.bookmark_articol (
    id        numeric(10) NOT NULL,
    denumire  varchar(100) NOT NULL
);

-- Rebuilds the bookmark table with a row every p_distance rows.
CREATE OR REPLACE PROCEDURE brx."pkg_articol$sp_bookmarks"(p_distance integer)
LANGUAGE plpgsql AS $$
BEGIN
    IF p_distance IS NULL OR p_distance < 1 THEN
        RAISE EXCEPTION 'The bookmark distance must be at least 1' USING ERRCODE = 'invalid_parameter_value';
    END IF;
    DELETE FROM brx.bookmark_articol;
    INSERT INTO brx.bookmark_articol (id, denumire)
        SELECT id, denumire FROM (
            SELECT id, denumire, row_number() OVER (ORDER BY lower(denumire) NULLS FIRST, id) AS n
            FROM brx.articol) r
        WHERE n > 1 AND (n - 1) % p_distance = 0;
END $$;
