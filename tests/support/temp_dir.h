/* SPDX-License-Identifier: Apache-2.0 */
// A scratch folder of real files for one test, removed with its contents.
#ifndef PLUMATORINE_TESTS_TEMP_DIR_H
#define PLUMATORINE_TESTS_TEMP_DIR_H

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

class TempDir
{
public:
	TempDir()
	{
		const char *base = getenv("TMPDIR");
		std::string pattern =
		    std::string(base && *base ? base : "/tmp") +
		    "/plumatorine-XXXXXX";
		if (mkdtemp(&pattern[0]) == nullptr)
			abort();
		path_ = pattern;
	}
	~TempDir()
	{
		removeTree(path_);
	}
	TempDir(const TempDir &) = delete;
	TempDir &operator=(const TempDir &) = delete;

	// Writes @contents to the file @name in this folder; returns its path.
	std::string write(const std::string &name,
			  const std::string &contents) const
	{
		const std::string file = path(name);
		std::ofstream(file, std::ios::binary) << contents;
		return file;
	}
	// Makes a folder @name in this folder; returns its path.
	std::string mkdir(const std::string &name) const
	{
		const std::string dir = path(name);
		::mkdir(dir.c_str(), 0700);
		return dir;
	}
	std::string path(const std::string &name) const
	{
		return path_ + "/" + name;
	}

private:
	static void removeTree(const std::string &dir)
	{
		if (DIR *d = opendir(dir.c_str())) {
			while (dirent *e = readdir(d)) {
				const std::string name = e->d_name;
				if (name == "." || name == "..")
					continue;
				const std::string child = dir + "/" + name;
				struct stat st;
				if (lstat(child.c_str(), &st) == 0 &&
				    S_ISDIR(st.st_mode))
					removeTree(child);
				else
					unlink(child.c_str());
			}
			closedir(d);
		}
		rmdir(dir.c_str());
	}
	std::string path_;
};

#endif
